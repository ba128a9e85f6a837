/*
 * Reads group types from text in either of their spellings, ignoring case, and answers simple
 * questions about them. Text that matches no type raises UnknownGroupTypeError instead of falling
 * back to a default.
 */
#include "enum/group_type.h"

#include <algorithm>
#include <cctype>

namespace quenzit {

UnknownGroupTypeError::UnknownGroupTypeError(std::string_view text)
    : std::invalid_argument("unknown group type: \"" + std::string(text) + "\"")
{ }

GroupType parseGroupType(std::string_view text)
{
    // Matching uses a lowered copy, so "URL-Test" is found as "url-test" while the error still
    // quotes the text as given.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "url-test" || lower == "urltest")
        return GroupType::URLTest;
    if (lower == "select" || lower == "selector")
        return GroupType::Selector;
    if (lower == "fallback")
        return GroupType::Fallback;
    if (lower == "load-balance" || lower == "loadbalance")
        return GroupType::LoadBalance;
    if (lower == "relay")
        return GroupType::Relay;
    throw UnknownGroupTypeError(text);
}

bool isComputedSelected(GroupType type)
{
    return type == GroupType::URLTest || type == GroupType::Fallback;
}

const std::vector<std::string>& groupTypeValueList()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> names = enumNameList<GroupType>();
    return names;
}

} // namespace quenzit
