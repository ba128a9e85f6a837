/*
 * Turns the kernel's proxies report into the group list, with each group's members in the chosen
 * order. buildGroups reads the groups and hands them to computeSort, which sorts by name or by
 * delay. For a delay sort, resolve follows each member through the groups' selections to the entry
 * in use, and delayState looks up that entry's delay under a test URL. The functions change none
 * of their inputs; the indexes made on the way point into those inputs and last for one call.
 */
#include "models/proxies/group_building.h"

#include "common/text/text_utils.h"
#include "enum/group_type.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace quenzit {

namespace {

// Groups by name (the first of a name wins, as getGroup), built once per sort so that resolving
// thousands of members does not scan the list each time.
class GroupIndex {
public:
    // Keys are views of the group names and values point at the groups, so the vector must outlive
    // the index unchanged.
    explicit GroupIndex(const std::vector<Group>& groups)
    {
        byName_.reserve(groups.size());
        for (const Group& group : groups)
            byName_.try_emplace(group.name, &group);
    }

    const Group* find(std::string_view name) const
    {
        const auto found = byName_.find(name);
        return found == byName_.end() ? nullptr : found->second;
    }

private:
    std::unordered_map<std::string_view, const Group*> byName_;
};

// Walks from a name through each group's current member until it meets a name that is no group.
// With Auto selecting HK and HK selecting hk-01, Auto ends as hk-01 with HK's test URL.
SelectedProxyState resolve(
    SelectedProxyState state, const GroupIndex& index, const OrderedTextMap& selectedMap)
{
    std::unordered_set<std::string> visited;
    while (!state.proxyName.empty()) {
        state.group = true;
        const Group* group = index.find(state.proxyName);
        // The visited names end a cycle: if A selects B and B selects A, the walk from A stops on
        // its second arrival at A instead of looping forever.
        if (!group || !visited.insert(group->name).second)
            return state;
        const std::string* stored = selectedMap.find(group->name);
        std::string member
            = getCurrentSelectedName(*group, stored ? std::string_view(*stored) : std::string_view());
        // With no current member the group itself is the result, under the test URL of the group
        // before it, if any.
        if (member.empty())
            return state;
        state.proxyName = std::move(member);
        // Replaced even when this group has no URL, so the outer group's one does not carry over.
        state.testUrl = group->testUrl;
    }
    return state;
}

// Saturates, as a plain cast could turn a huge delay negative and thus into a failed one:
// 3000000000 becomes 2147483647, not -1294967296.
int clampedDelay(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Delays are stored per test URL and then per proxy name. An unknown URL, an unknown name or an
// empty record leaves 0, which sorts as untested.
DelayState delayState(const DelayMap& delayMap, const GroupIndex& index, std::string_view proxyName,
    const OrderedTextMap& selectedMap, std::string_view testUrl)
{
    const SelectedProxyState state
        = resolve(SelectedProxyState {std::string(proxyName), false, std::nullopt}, index, selectedMap);
    const std::optional<std::string_view> own
        = state.testUrl ? std::optional<std::string_view>(*state.testUrl) : std::nullopt;
    const std::string url = takeFirstValid(own, {std::string(testUrl)});
    int delay = 0;
    if (const auto byUrl = delayMap.find(url); byUrl != delayMap.end()) {
        if (const auto byName = byUrl->second.find(state.proxyName);
            byName != byUrl->second.end() && byName->second)
            delay = clampedDelay(*byName->second);
    }
    return DelayState {delay, state.group};
}

// The members in the order of a stable sort of their keys; each key is made once.
template <class Key, class Less>
std::vector<Proxy> orderedBy(const std::vector<Proxy>& members, const std::vector<Key>& keys, Less less)
{
    // Sorts positions rather than members, so keys must hold one entry per member at the same
    // index. Keys 80, 50, 80 give the order 1, 0, 2, equal ones staying as they came.
    std::vector<std::size_t> order(members.size());
    std::iota(order.begin(), order.end(), std::size_t {0});
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return less(keys[a], keys[b]); });
    std::vector<Proxy> sorted;
    sorted.reserve(members.size());
    for (std::size_t i : order)
        sorted.push_back(members[i]);
    return sorted;
}

std::vector<Proxy> sortByDelay(const std::vector<Proxy>& members, const GroupIndex& index,
    const DelayMap& delayMap, const OrderedTextMap& selectedMap, std::string_view testUrl)
{
    std::vector<DelayState> keys;
    keys.reserve(members.size());
    for (const Proxy& member : members)
        keys.push_back(delayState(delayMap, index, member.name, selectedMap, testUrl));
    // Strictly below 0: equal keys must not count as less, or the sort's ordering requirement is
    // broken.
    return orderedBy(
        members, keys, [](const DelayState& a, const DelayState& b) { return compareTo(a, b) < 0; });
}

std::string groupTestUrl(const Group& group, std::string_view defaultTestUrl)
{
    const std::optional<std::string_view> own
        = group.testUrl ? std::optional<std::string_view>(*group.testUrl) : std::nullopt;
    return takeFirstValid(own, {std::string(defaultTestUrl)});
}

bool isGroupEntry(const Json& entry)
{
    if (!entry.is_object())
        return false;
    const auto type = entry.find("type");
    if (type == entry.end() || !type->is_string())
        return false;
    const auto& names = groupTypeValueList();
    return std::find(names.begin(), names.end(), type->get_ref<const std::string&>()) != names.end();
}

} // namespace

SelectedProxyState getRealSelectedProxyState(
    SelectedProxyState state, const std::vector<Group>& groups, const OrderedTextMap& selectedMap)
{
    return resolve(std::move(state), GroupIndex(groups), selectedMap);
}

SelectedProxyState computeRealSelectedProxyState(
    std::string_view proxyName, const std::vector<Group>& groups, const OrderedTextMap& selectedMap)
{
    return getRealSelectedProxyState(
        SelectedProxyState {std::string(proxyName), false, std::nullopt}, groups, selectedMap);
}

DelayState computeProxyDelayState(const DelayMap& delayMap, const std::vector<Group>& groups,
    std::string_view proxyName, const OrderedTextMap& selectedMap, std::string_view testUrl)
{
    return delayState(delayMap, GroupIndex(groups), proxyName, selectedMap, testUrl);
}

std::vector<Proxy> sortOfName(const std::vector<Proxy>& members)
{
    std::vector<QString> keys;
    keys.reserve(members.size());
    for (const Proxy& member : members)
        keys.push_back(QString::fromStdString(member.name));
    // QString compares UTF-16 code units, so case counts and digits are not read as numbers: "Z"
    // precedes "a" and "10" precedes "9".
    return orderedBy(members, keys, [](const QString& a, const QString& b) { return a < b; });
}

std::vector<Proxy> sortOfDelay(const std::vector<Proxy>& members, const std::vector<Group>& groups,
    const DelayMap& delayMap, const OrderedTextMap& selectedMap, std::string_view testUrl)
{
    return sortByDelay(members, GroupIndex(groups), delayMap, selectedMap, testUrl);
}

std::vector<Group> computeSort(std::string_view defaultTestUrl, const DelayMap& delayMap,
    const std::vector<Group>& groups, const OrderedTextMap& selectedMap, ProxiesSortType sortType)
{
    if (sortType == ProxiesSortType::none)
        return groups;
    // Points at the input groups, not at the sorted copies, so sorting one group does not change
    // how a later one resolves.
    const GroupIndex index(groups);
    std::vector<Group> sorted;
    sorted.reserve(groups.size());
    for (const Group& group : groups) {
        Group copy = group;
        copy.all = sortType == ProxiesSortType::name
            ? sortOfName(group.all)
            : sortByDelay(group.all, index, delayMap, selectedMap, groupTestUrl(group, defaultTestUrl));
        sorted.push_back(std::move(copy));
    }
    return sorted;
}

std::vector<Group> buildGroups(const ComputeGroupsState& state)
{
    const Json& proxies = state.proxiesData.proxies;
    if (!proxies.is_object() || proxies.empty())
        return {};
    // The report's object keeps its order and looks names up one by one; index it once.
    std::unordered_map<std::string_view, const Json*> entries;
    entries.reserve(proxies.size());
    for (const auto& [name, entry] : proxies.items())
        entries.try_emplace(name, &entry);

    std::vector<Group> groups;
    for (const std::string& name : state.proxiesData.all) {
        const auto found = entries.find(name);
        // The name list sets the group order; names without an entry and plain proxies in it are
        // passed over.
        if (found == entries.end() || !isGroupEntry(*found->second))
            continue;
        const Json& entry = *found->second;
        const std::string path = "proxies." + name;
        // Read the group without its member names: the members are the entries themselves.
        Json head = Json::object();
        for (const auto& [key, value] : entry.items()) {
            if (key != "all")
                head[key] = value;
        }
        Group group = Group::fromJson(head, path);
        if (const auto members = entry.find("all"); members != entry.end() && members->is_array()) {
            group.all.reserve(members->size());
            std::size_t position = 0;
            for (const Json& memberName : *members) {
                // Counted before any skip, so the path keeps the report's own index: in ["a", 5,
                // "b"], b is read at all[2].
                const std::string memberPath = path + ".all[" + std::to_string(position++) + "]";
                if (!memberName.is_string())
                    continue;
                const auto member = entries.find(memberName.get_ref<const std::string&>());
                // Names without an entry drop out; a nested group is read as a Proxy like any
                // other member.
                if (member != entries.end())
                    group.all.push_back(Proxy::fromJson(*member->second, memberPath));
            }
        }
        groups.push_back(std::move(group));
    }
    return computeSort(state.defaultTestUrl, state.delayMap, groups, state.selectedMap, state.sortType);
}

} // namespace quenzit
