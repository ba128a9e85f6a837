#pragma once

#include "enum/settings_enums.h"
#include "models/kernel/group.h"
#include "models/record/record_text.h"

#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// What the tab layout of the proxies page shows.
struct ProxiesTabState {
    std::vector<Group> groups; // after the page's search text
    std::optional<std::string> currentGroupName; // the current profile's, if any
    ProxyCardType proxyCardType = ProxyCardType::expand;
    int columns = 1;

    bool operator==(const ProxiesTabState&) const = default;
};

inline std::string toString(const ProxiesTabState& s)
{
    using namespace record_text;
    return recordText("ProxiesTabState", field("groups", s.groups),
        field("currentGroupName", s.currentGroupName), field("proxyCardType", s.proxyCardType),
        field("columns", s.columns));
}

} // namespace quenzit
