#pragma once

#include <iosfwd>
#include <string>

#include "common/json/json_reader.h"
#include "enum/group_type.h"
#include "models/kernel/proxy.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// One proxy group as the kernel's proxies report gives it.
struct Group {
    GroupType type = GroupType::Selector;
    std::vector<Proxy> all; // members in the kernel's order
    std::optional<std::string> now;
    std::optional<bool> hidden;
    std::optional<std::string> testUrl;
    std::string icon; // a URL or a file path; empty when the group has none
    std::string name;

    bool operator==(const Group&) const = default;

    // "type" (either the report's name or the kernel text) and "name" are required.
    static Group fromJson(const Json& json, const std::string& path = {});
};

// The type is written as the kernel text.
Json toJson(const Group& group);

// The proxy the group is really using, given the name the profile selected in it (empty when
// none). The kernel's own choice wins for the groups that choose by themselves.
std::string getCurrentSelectedName(const Group& group, std::string_view selected);

// The first group with exactly that name, or nullptr.
const Group* getGroup(const std::vector<Group>& groups, std::string_view name);

// The printed form for diagnostics: the record's name and every field in declaration order.
std::string toString(const Group& group);
std::ostream& operator<<(std::ostream& out, const Group& group);

} // namespace quenzit
