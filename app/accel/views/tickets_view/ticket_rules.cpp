/*
 * Turns ticket and message records into what the screen shows: chips, flags, dates and message
 * parts. The functions are stateless and accept records of the wrong shape, falling back to a
 * default instead of raising. messageParts does the larger job: it walks the Markdown from one
 * "![" to the next, has inlineImageAt parse each candidate, and sends the text between pictures
 * through addTextPart, which escapes it.
 */
#include "accel/views/tickets_view/ticket_rules.h"

#include "accel/views/common/account_text.h"
#include "common/system/url_launcher.h"

#include <optional>

namespace quenzit::ticket_rules {

namespace {

// None for a record that is no object and for a missing or non-numeric member. An empty optional
// equals no number, so the comparisons in the chip functions then fall through to their last case.
std::optional<std::int64_t> ticketIntegerMember(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !account_text::isNumber(*found))
        return std::nullopt;
    return account_text::readNumber(*found);
}

// Raw HTML and leftover image syntax become plain text, so the renderer loads nothing.
std::string defusedMarkdown(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            out += "&lt;";
        } else if (text[i] == '!' && i + 1 < text.size() && text[i + 1] == '[') {
            out += "\\!";
        } else {
            out += text[i];
        }
    }
    return out;
}

struct InlineImage {
    std::size_t end = 0; // one past the closing parenthesis
    std::string url;
};

// An inline image "![alt](url)" or "![alt](url "title")" (the address may be in angle brackets)
// starting at `start`, which holds "![".
std::optional<InlineImage> inlineImageAt(std::string_view text, std::size_t start)
{
    // The alt text ends at the first ']', and '(' must follow at once. For "![a](u)" at 0, the
    // bracket is at 3, the address starts at 5, the ')' is at 6 and the returned end is 7.
    const std::size_t close = text.find(']', start + 2);
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != '(')
        return std::nullopt;
    std::size_t i = close + 2;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::string url;
    if (i < text.size() && text[i] == '<') {
        const std::size_t end = text.find('>', i + 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        url = text.substr(i + 1, end - i - 1);
        i = end + 1;
    } else {
        const std::size_t begin = i;
        while (i < text.size() && text[i] != ')' && text[i] != ' ' && text[i] != '\n')
            ++i;
        url = text.substr(begin, i - begin);
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        const std::size_t end = text.find(text[i], i + 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        i = end + 1;
        while (i < text.size() && text[i] == ' ')
            ++i;
    }
    if (i >= text.size() || text[i] != ')')
        return std::nullopt;
    return InlineImage {i + 1, url};
}

void addTextPart(std::vector<MessagePart>& parts, std::string_view text)
{
    // Blank text between two pictures makes no part of its own; other text keeps its surrounding
    // spaces and line breaks.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return;
    parts.push_back({false, defusedMarkdown(text)});
}

} // namespace

Chip statusChip(const Json& ticket)
{
    const auto status = ticketIntegerMember(ticket, "status");
    if (status == 1)
        return {"已关闭", ChipColor::outline};
    if (status == 0)
        return ticketIntegerMember(ticket, "reply_status") == 1 ? Chip {"已回复", ChipColor::green}
                                                                : Chip {"待处理", ChipColor::amber};
    return {"未知", ChipColor::outline};
}

Chip levelChip(const Json& ticket)
{
    const auto level = ticketIntegerMember(ticket, "level");
    if (level == 1)
        return {"优先级: 中", ChipColor::amber};
    if (level == 2)
        return {"优先级: 高", ChipColor::red};
    return {"优先级: 低", ChipColor::textPrimary};
}

bool isClosed(const Json& ticket)
{
    return ticketIntegerMember(ticket, "status") == 1;
}

bool isMine(const Json& message)
{
    if (!message.is_object())
        return false;
    const auto found = message.find("is_me");
    if (found == message.end())
        return false;
    // JSON true and the number 1 are different types and do not compare equal, so each needs its
    // own test. The string "1" matches neither.
    return *found == true || (found->is_number_integer() && found->get<std::int64_t>() == 1);
}

std::string formatDate(const Json& seconds)
{
    return account_text::dateText(seconds, "MM-dd HH:mm");
}

std::vector<MessagePart> messageParts(std::string_view markdown)
{
    std::vector<MessagePart> parts;
    std::size_t textStart = 0;
    std::size_t at = markdown.find("![");
    while (at != std::string_view::npos) {
        const auto image = inlineImageAt(markdown, at);
        if (!image) {
            at = markdown.find("![", at + 2);
            continue;
        }
        addTextPart(parts, markdown.substr(textStart, at - textStart));
        // An address that is not a web URL adds no part, yet textStart still moves past it, so its
        // source does not show up as text.
        if (UrlLauncher::isWebUrl(image->url))
            parts.push_back({true, image->url});
        textStart = image->end;
        at = markdown.find("![", textStart);
    }
    addTextPart(parts, markdown.substr(textStart));
    return parts;
}

} // namespace quenzit::ticket_rules
