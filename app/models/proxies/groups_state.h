#pragma once

#include "enum/kernel_enums.h"
#include "models/kernel/group.h"

#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// The proxy groups a screen shows, in the order of the group list.
struct GroupsState {
    std::vector<Group> value;

    bool operator==(const GroupsState&) const = default;

    // The groups of the outbound mode: none for direct, all for global, and for rule those the
    // kernel reports as not hidden (an absent flag hides), without its "GLOBAL" group. Every group and member
    // is copied with its current member emptied, so a change of selection alone does not rebuild the lists.
    static GroupsState current(const std::vector<Group>& groups, Mode mode);

    // Only the members whose name contains the search text, compared in lower case; groups
    // left without members are dropped. An empty search text keeps the state as it is.
    GroupsState filtered(std::string_view query) const;
};

std::string toString(const GroupsState& state);

} // namespace quenzit
