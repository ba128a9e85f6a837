#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "enum/enum_table.h"

namespace quenzit {

// The type of a proxy group. JSON forms of groups write the kernel text.
enum class GroupType { Selector, URLTest, Fallback, LoadBalance, Relay };

template <> struct EnumTable<GroupType> {
    static constexpr std::string_view typeName = "GroupType";
    static constexpr auto names
        = std::to_array<std::string_view>({"Selector", "URLTest", "Fallback", "LoadBalance", "Relay"});
    static constexpr auto texts
        = std::to_array<std::string_view>({"select", "url-test", "fallback", "load-balance", "relay"});
    static_assert(names.size() == static_cast<std::size_t>(GroupType::Relay) + 1);
    static_assert(texts.size() == names.size());
};

// Raised for a text that names no group type.
class UnknownGroupTypeError : public std::invalid_argument {
public:
    explicit UnknownGroupTypeError(std::string_view text);
};

// Reads a group type from either of the kernel's spellings, the configuration's ("url-test")
// or the proxies report's ("URLTest"), in any letter case. Throws UnknownGroupTypeError.
GroupType parseGroupType(std::string_view text);

// True for the group types whose current member the kernel chooses itself.
bool isComputedSelected(GroupType type);

// The value names in declaration order: the types under which the kernel's proxies report lists
// its groups.
const std::vector<std::string>& groupTypeValueList();

} // namespace quenzit
