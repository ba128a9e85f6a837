#pragma once

#include "common/json/json_reader.h"

#include <string>
#include <string_view>
#include <vector>

namespace quenzit::ticket_rules {

// A chip colour: a fixed colour, or one the view takes from its theme.
enum class ChipColor { outline, green, amber, red, textPrimary };

struct Chip {
    std::string text;
    ChipColor color;
    bool operator==(const Chip&) const = default;
};

// "已关闭" (status 1), "已回复" (status 0, reply status 1), "待处理" (status 0), else "未知".
Chip statusChip(const Json& ticket);
// "优先级: " and "低", "中" or "高"; any other level reads low, in the primary text colour.
Chip levelChip(const Json& ticket);
// The ticket's status is 1.
bool isClosed(const Json& ticket);
// The message is the user's: "is_me" true or 1.
bool isMine(const Json& message);
// "MM-dd HH:mm" in local time; "-" for 0 or none.
std::string formatDate(const Json& seconds);

// A message body cut into what the bubble shows: Markdown text, and the pictures of its inline
// images. Only http and https pictures are kept (messages come from the service; another scheme
// could read local files); other images show nothing. Raw HTML and image syntax left in a text
// part are defused, so the text renderer fetches nothing itself.
struct MessagePart {
    bool isImage = false;
    std::string text; // Markdown, or the picture's address
    bool operator==(const MessagePart&) const = default;
};
std::vector<MessagePart> messageParts(std::string_view markdown);

} // namespace quenzit::ticket_rules
