#pragma once

// Turning the kernel's proxies report into the group list the screens show, ordering each
// group's members, and following a member that is itself a group to the proxy it really uses.
// Pure functions: the building runs on a worker over a copy of its input.

#include "common/text/ordered_text_map.h"
#include "enum/settings_enums.h"
#include "models/kernel/delay_map.h"
#include "models/kernel/group.h"
#include "models/proxies/compute_groups_state.h"
#include "models/proxies/delay_state.h"
#include "models/proxies/selected_proxy_state.h"

#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// Follows `state` through nested groups: while its name is a group whose current member (the
// kernel's or the stored one, see getCurrentSelectedName) is not empty, moves to that member and
// takes that group's test URL. Any non-empty name sets the group flag. A group met a second time
// ends the chain at the name reached then, so selections that lead back into themselves end.
SelectedProxyState getRealSelectedProxyState(
    SelectedProxyState state, const std::vector<Group>& groups, const OrderedTextMap& selectedMap);

// The resolution of a bare name: group flag false and no test URL to start with.
SelectedProxyState computeRealSelectedProxyState(
    std::string_view proxyName, const std::vector<Group>& groups, const OrderedTextMap& selectedMap);

// The sort key of a member: the delay of the proxy it resolves to, under the innermost followed
// group's test URL, else `testUrl`; a missing entry counts as 0.
DelayState computeProxyDelayState(const DelayMap& delayMap, const std::vector<Group>& groups,
    std::string_view proxyName, const OrderedTextMap& selectedMap, std::string_view testUrl);

// Members by name, comparing UTF-16 code units (so "Zeta" before "alpha"). Stable.
std::vector<Proxy> sortOfName(const std::vector<Proxy>& members);

// Members by their DelayState (compareTo), each member resolved once. Stable: members that
// compare equal keep the kernel's order, so a refresh does not shuffle them.
std::vector<Proxy> sortOfDelay(const std::vector<Proxy>& members, const std::vector<Group>& groups,
    const DelayMap& delayMap, const OrderedTextMap& selectedMap, std::string_view testUrl);

// Every group with its members ordered by the sort type; the delay order measures each group's
// members under the group's own test URL, else the default one.
std::vector<Group> computeSort(std::string_view defaultTestUrl, const DelayMap& delayMap,
    const std::vector<Group>& groups, const OrderedTextMap& selectedMap, ProxiesSortType sortType);

// The groups of a proxies report in the report's order, with the member entries in place of the
// member names, read as Group records and sorted. Plain proxies and members the report lacks drop
// out; hidden groups and "GLOBAL" stay. Raises JsonReadError for an entry that is no group record.
std::vector<Group> buildGroups(const ComputeGroupsState& state);

} // namespace quenzit
