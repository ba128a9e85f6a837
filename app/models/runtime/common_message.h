#pragma once

#include <iosfwd>
#include <string>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quenzit {

// A button offered beside a status message. Two action states are equal only when they share
// the same function object, as copies of one message do.
struct MessageActionState {
    std::string label;
    std::shared_ptr<const std::function<void()>> onPressed;

    bool operator==(const MessageActionState&) const = default;
};

// One transient message of the status bar.
struct CommonMessage {
    std::string id; // a random version-4 UUID
    std::string text;
    std::chrono::milliseconds duration {3000};
    std::optional<MessageActionState> actionState;

    bool operator==(const CommonMessage&) const = default;
};

// The printed form for diagnostics: the record's name and every field in declaration order.
std::string toString(const CommonMessage& message);
std::ostream& operator<<(std::ostream& out, const CommonMessage& message);

} // namespace quenzit
