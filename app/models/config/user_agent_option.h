#pragma once

#include "common/json/json_reader.h"

#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// One user-agent choice for subscription downloads.
struct UserAgentOption {
    std::string label;
    std::string value;

    bool operator==(const UserAgentOption&) const = default;

    // The options of a "userAgents" value: a value that is no list gives none; elements that are
    // not objects, and options whose trimmed label or value is empty, are dropped.
    static std::vector<UserAgentOption> listFromJson(const Json& json);
};

Json toJson(const UserAgentOption& option);

// The label of the first option carrying `value` exactly, else `value` itself.
std::string userAgentLabelIn(const std::vector<UserAgentOption>& options, std::string_view value);

} // namespace quenzit
