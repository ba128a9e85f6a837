/*
 * Derives the group list by copying: one step picks groups by outbound mode, the other narrows the
 * members of an already built state by search text. Both fill a new state in input order and leave
 * their source unchanged, so a search can be repeated on the same state with another text.
 */
#include "models/proxies/groups_state.h"

#include "models/record/record_text.h"
#include "models/record/text_match.h"

namespace quenzit {

namespace {

constexpr std::string_view kGlobalGroupName = "GLOBAL";

// Takes the group by value, so only the copy loses its selection.
Group withoutCurrent(Group group)
{
    group.now.reset();
    for (Proxy& proxy : group.all)
        proxy.now.reset();
    return group;
}

} // namespace

GroupsState GroupsState::current(const std::vector<Group>& groups, Mode mode)
{
    GroupsState state;
    if (mode == Mode::direct)
        return state;
    for (const Group& group : groups) {
        // In rule mode only groups the kernel reports as not hidden are listed: a group without
        // the flag stays out too.
        const bool shown = mode == Mode::global || (group.hidden == false && group.name != kGlobalGroupName);
        if (shown)
            state.value.push_back(withoutCurrent(group));
    }
    return state;
}

GroupsState GroupsState::filtered(std::string_view query) const
{
    if (query.empty())
        return *this;
    // The query is lowered once, outside the loops. It is not trimmed, so a single space matches
    // only names that contain one.
    const std::string key = lowerText(query);
    GroupsState state;
    for (const Group& group : value) {
        Group kept = group;
        // With members "HK 1" and "JP 1", the query "hk" leaves a copy of the group holding just
        // "HK 1".
        kept.all.clear();
        for (const Proxy& proxy : group.all) {
            if (containsText(lowerText(proxy.name), key))
                kept.all.push_back(proxy);
        }
        if (!kept.all.empty())
            state.value.push_back(std::move(kept));
    }
    return state;
}

std::string toString(const GroupsState& state)
{
    using namespace record_text;
    return recordText("GroupsState", field("value", state.value));
}

} // namespace quenzit
