#pragma once

#include "enum/settings_enums.h"
#include "models/kernel/group.h"
#include "models/record/record_text.h"

#include <set>
#include <string>
#include <vector>

namespace quenzit {

// What the list layout of the proxies page shows.
struct ProxiesListState {
    std::vector<Group> groups; // after the page's search text
    std::set<std::string> currentUnfoldSet; // groups shown unfolded
    ProxyCardType proxyCardType = ProxyCardType::expand;
    int columns = 1;

    bool operator==(const ProxiesListState&) const = default;
};

inline std::string toString(const ProxiesListState& s)
{
    using namespace record_text;
    return recordText("ProxiesListState", field("groups", s.groups),
        field("currentUnfoldSet", s.currentUnfoldSet), field("proxyCardType", s.proxyCardType),
        field("columns", s.columns));
}

} // namespace quenzit
