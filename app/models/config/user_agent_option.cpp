/*
 * Parses a stored list of user agents into trimmed label and value pairs, skipping unusable
 * elements instead of raising, and looks up the label that belongs to a value.
 */
#include "models/config/user_agent_option.h"

namespace quenzit {

namespace {

std::string userAgentTrimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    // Reached for empty or all-blank text; without this return, substr would throw on the npos
    // position.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    // Both ends are inclusive, hence the + 1: for "  abc " first is 2, last is 4, and 3 characters
    // are kept.
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

std::vector<UserAgentOption> UserAgentOption::listFromJson(const Json& json)
{
    std::vector<UserAgentOption> options;
    if (!json.is_array())
        return options;
    for (const Json& element : json) {
        if (!element.is_object())
            continue;
        UserAgentOption option {userAgentTrimmed(jsonMemberText(element, "label")),
            userAgentTrimmed(jsonMemberText(element, "value"))};
        if (!option.label.empty() && !option.value.empty())
            options.push_back(std::move(option));
    }
    return options;
}

std::string userAgentLabelIn(const std::vector<UserAgentOption>& options, std::string_view value)
{
    for (const auto& option : options) {
        // List parsing trims values but this comparison does not trim its argument, so a value
        // with outer blanks finds no parsed option.
        if (option.value == value)
            return option.label;
    }
    return std::string(value);
}

Json toJson(const UserAgentOption& option)
{
    return Json {{"label", option.label}, {"value", option.value}};
}

} // namespace quenzit
