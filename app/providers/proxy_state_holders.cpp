/*
 * Computes what the proxies page shows. The kernel's groups are narrowed by mode and then by
 * search text, and feed the list and tab states; the current profile supplies the stored choices,
 * which together with the groups give each card its selected member, delay and description.
 * Holders select just the part they use where they can, so that a change elsewhere does not
 * rebuild every card. The one thing kept outside the holders is the delay hook, which is not
 * watched and so should be installed before delays are first computed.
 */
#include "providers/proxy_state_holders.h"

#include "common/text/text_utils.h"
#include "enum/group_type.h"
#include "models/proxies/group_building.h"
#include "providers/derived_holders.h"
#include "providers/kernel_state_holders.h"
#include "providers/profile_state_holders.h"
#include "providers/selection_holders.h"
#include "providers/settings_holders.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

namespace {

// A static inside the function is built on first use, so it exists even for a call made during
// static initialisation. Until something is installed it is empty, and delays are shown as
// measured.
DisplayedDelay& displayedDelayHook()
{
    static DisplayedDelay hook;
    return hook;
}

std::optional<std::string_view> viewOf(const std::optional<std::string>& text)
{
    // The view points into the given text, so that text has to outlive every use of the result.
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// What getCurrentSelectedName needs of one kernel group, so that a card depends on that group's
// type and current member only.
struct GroupChoice {
    GroupType type = GroupType::Selector;
    std::optional<std::string> now;
    bool operator==(const GroupChoice&) const = default;
};

} // namespace

// Counts the cards of 250 that fit, rounded up, then shifts the count by the layout. A width of
// 800 gives 3.2, so 4 columns: 5 when tight, 4 when standard, 3 when loose.
int proxiesColumnsFor(double contentWidth, ProxiesLayout layout)
{
    constexpr double kCardWidth = 250;
    constexpr int kMinimum = 2;
    // A width that is no finite number has no column count of its own; the cap keeps a huge one
    // inside int.
    int columns = kMinimum;
    // The clamp works on the double, ahead of the cast, because converting a double outside int's
    // range is undefined behaviour.
    if (std::isfinite(contentWidth))
        columns
            = static_cast<int>(std::clamp(std::ceil(contentWidth / kCardWidth), double(kMinimum), 10000.0));
    switch (layout) {
    case ProxiesLayout::tight:
        return columns + 1;
    case ProxiesLayout::standard:
        return columns;
    case ProxiesLayout::loose:
        // The minimum of 2 was applied before this step, so loose can go down to 1 but never to 0.
        return columns - 1;
    }
    // A layout that no case names is treated like standard.
    return columns;
}

// If "Selector" is a listed group type, a kernel group of that type resolved to "HK" reads
// "Selector(HK)", and "Selector(*)" when nothing was resolved. Anything else shows its bare type.
std::string proxyDescription(const std::string& type, bool isKernelGroup, const std::string& resolvedName)
{
    const auto& groupTypes = groupTypeValueList();
    if (!isKernelGroup || std::find(groupTypes.begin(), groupTypes.end(), type) == groupTypes.end())
        return type;
    return type + "(" + (resolvedName.empty() ? std::string("*") : resolvedName) + ")";
}

// Replaces the hook installed before; an empty one turns the adjustment off. Delays already
// computed keep their value until something they watch changes.
void installDisplayedDelay(DisplayedDelay adjust)
{
    displayedDelayHook() = std::move(adjust);
}

const Provider<GroupsState> currentGroupsStateProvider {
    "currentGroupsStateProvider", Lifetime::autoDispose, [](Ref& ref) {
        const Mode mode = ref.watch(
            select(patchClashConfigProvider, [](const PatchClashConfig& config) { return config.mode; }));
        // Every group without its current selection: a report that changes only selections
        // gives an equal value and rebuilds nothing below.
        const GroupsState all
            = ref.watch(select(groupsProvider, [](const Shared<std::vector<Group>>& groups) {
                  return GroupsState::current(*groups, Mode::global);
              }));
        // Other modes narrow the list already stripped of selections, not the kernel's own, so a
        // change of selection stays out of this branch as well.
        return mode == Mode::global ? all : GroupsState::current(all.value, mode);
    }};

// Keyed by the search text, so the list and the tab state share one filtered result while they
// have the same query.
const ProviderFamily<GroupsState, std::string> filterGroupsStateProvider {"filterGroupsStateProvider",
    Lifetime::autoDispose,
    [](Ref& ref, const std::string& text) { return ref.watch(currentGroupsStateProvider).filtered(text); }};

const Provider<int> proxiesColumnsProvider {
    "proxiesColumnsProvider", Lifetime::autoDispose, [](Ref& ref) {
        // Each change of width runs this small calculation again, but an equal column count
        // rebuilds nothing that watches it.
        const double width = ref.watch(contentWidthProvider);
        const ProxiesLayout layout = ref.watch(
            select(proxiesStyleSettingProvider, [](const ProxiesStyleProps& props) { return props.layout; }));
        return proxiesColumnsFor(width, layout);
    }};

namespace {

ProxyCardType watchCardType(Ref& ref)
{
    // Must be called during a holder's build, since the watch is recorded on the ref passed in.
    // Other style settings leave that holder alone.
    return ref.watch(
        select(proxiesStyleSettingProvider, [](const ProxiesStyleProps& props) { return props.cardType; }));
}

} // namespace

const Provider<ProxiesListState> proxiesListStateProvider {
    "proxiesListStateProvider", Lifetime::autoDispose, [](Ref& ref) {
        // The text is also the key of the filtered groups, so a new query moves this state to
        // another member of that family.
        const std::string query = ref.watch(queryProvider(QueryTag::proxies));
        ProxiesListState state;
        state.groups = ref.watch(filterGroupsStateProvider(query)).value;
        state.currentUnfoldSet = *ref.watch(unfoldSetProvider);
        state.columns = ref.watch(proxiesColumnsProvider);
        state.proxyCardType = watchCardType(ref);
        return state;
    }};

const Provider<ProxiesTabState> proxiesTabStateProvider {
    "proxiesTabStateProvider", Lifetime::autoDispose, [](Ref& ref) {
        const std::string query = ref.watch(queryProvider(QueryTag::proxies));
        ProxiesTabState state;
        state.groups = ref.watch(filterGroupsStateProvider(query)).value;
        state.columns = ref.watch(proxiesColumnsProvider);
        // The name comes straight from the profile and is not checked against the groups above, so
        // the search may have filtered out the group it names.
        state.currentGroupName
            = ref.watch(select(currentProfileProvider, [](const std::optional<Profile>& profile) {
                  return profile ? profile->currentGroupName : std::nullopt;
              }));
        state.proxyCardType = watchCardType(ref);
        return state;
    }};

const Provider<VM2<std::vector<std::string>, std::optional<std::string>>> proxiesTabControllerStateProvider {
    "proxiesTabControllerStateProvider", Lifetime::autoDispose, [](Ref& ref) {
        // Cuts the tab state down to names and current group, so a change inside a group that
        // leaves the names and their order alone tells nobody here.
        return ref.watch(select(proxiesTabStateProvider, [](const ProxiesTabState& state) {
            VM2<std::vector<std::string>, std::optional<std::string>> pair {{}, state.currentGroupName};
            pair.a.reserve(state.groups.size());
            for (const Group& group : state.groups)
                pair.a.push_back(group.name);
            return pair;
        }));
    }};

const Provider<OrderedTextMap> selectedMapProvider {
    "selectedMapProvider", Lifetime::autoDispose, [](Ref& ref) {
        // These are the choices stored in the profile, not what the kernel reports;
        // selectedProxyNameProvider brings the two together.
        return ref.watch(select(currentProfileProvider, [](const std::optional<Profile>& profile) {
            return profile ? profile->selectedMap : OrderedTextMap {};
        }));
    }};

const Provider<Shared<std::set<std::string>>> unfoldSetProvider {
    "unfoldSetProvider", Lifetime::autoDispose, [](Ref& ref) {
        // Selected by value, so the held set is new only when the unfolded groups changed.
        return Shared<std::set<std::string>>(
            ref.watch(select(currentProfileProvider, [](const std::optional<Profile>& profile) {
                return profile ? profile->unfoldSet : std::set<std::string> {};
            })));
    }};

const ProviderFamily<std::optional<std::string>, std::string> proxyNameProvider {
    "proxyNameProvider", Lifetime::autoDispose, [](Ref& ref, const std::string& group) {
        // Narrowed to one entry, so that a choice made in another group does not reach this
        // group's cards. The text is copied because find() returns a pointer.
        return ref.watch(select(selectedMapProvider, [group](const OrderedTextMap& map) {
            const std::string* stored = map.find(group);
            return stored ? std::optional<std::string>(*stored) : std::nullopt;
        }));
    }};

const ProviderFamily<std::optional<std::string>, std::string> selectedProxyNameProvider {
    "selectedProxyNameProvider", Lifetime::autoDispose,
    [](Ref& ref, const std::string& name) -> std::optional<std::string> {
        const std::string stored = ref.watch(proxyNameProvider(name)).value_or(std::string());
        const std::optional<GroupChoice> choice
            = ref.watch(select(groupsProvider, [name](const Shared<std::vector<Group>>& groups) {
                  const Group* group = getGroup(*groups, name);
                  return group ? std::optional<GroupChoice>(GroupChoice {group->type, group->now})
                               : std::nullopt;
              }));
        // A group the kernel does not list has no selected member, even when the profile still
        // stores one for it.
        if (!choice)
            return std::nullopt;
        // Only the type and current member are filled in. Should getCurrentSelectedName come to
        // need another field, GroupChoice must carry it too, or the default would be read here.
        Group group;
        group.type = choice->type;
        group.now = choice->now;
        return getCurrentSelectedName(group, stored);
    }};

const ProviderFamily<SelectedProxyState, std::string> realSelectedProxyStateProvider {
    "realSelectedProxyStateProvider", Lifetime::autoDispose, [](Ref& ref, const std::string& name) {
        // Everything is watched whole because the calculation is given all groups and all choices,
        // so its result may depend on more than the named group.
        const Shared<std::vector<Group>> groups = ref.watch(groupsProvider);
        const OrderedTextMap selected = ref.watch(selectedMapProvider);
        return computeRealSelectedProxyState(name, *groups, selected);
    }};

const ProviderFamily<std::string, std::optional<std::string>> realTestUrlProvider {
    "realTestUrlProvider", Lifetime::autoDispose, [](Ref& ref, const std::optional<std::string>& testUrl) {
        const std::string setting = ref.watch(
            select(appSettingProvider, [](const AppSettingProps& props) { return props.testUrl; }));
        return takeFirstValid(viewOf(testUrl), {setting});
    }};

const ProviderFamily<std::optional<std::int64_t>, DelayKey> delayProvider {
    "delayProvider", Lifetime::autoDispose, [](Ref& ref, const DelayKey& key) {
        // The URL is settled in order: that of the resolved proxy, then the one in the key, then
        // the app setting. If neither of the first two is there, the delay is looked up under the
        // setting's URL and the resolved name, not the group's.
        const std::string fallback = ref.watch(realTestUrlProvider(key.second));
        const SelectedProxyState state = ref.watch(realSelectedProxyStateProvider(key.first));
        const std::string url = takeFirstValid(viewOf(state.testUrl), {fallback});
        // Only this one entry is selected, so a measurement of another proxy does not rebuild the
        // card. An untested URL and a name not found under it both give none, not 0.
        const std::optional<std::int64_t> measured = ref.watch(
            select(delayDataSourceProvider, [url, name = state.proxyName](const Shared<DelayMap>& map) {
                const auto byUrl = map->find(url);
                if (byUrl == map->end())
                    return std::optional<std::int64_t>();
                const auto byName = byUrl->second.find(name);
                return byName == byUrl->second.end() ? std::optional<std::int64_t>() : byName->second;
            }));
        const DisplayedDelay& adjust = displayedDelayHook();
        // The hook is called even when nothing was measured, so it must cope with an empty delay.
        // It gets the resolved name and URL, not those of the key.
        return adjust ? adjust(measured, state.proxyName, url) : measured;
    }};

const ProviderFamily<std::string, Proxy> proxyDescProvider {
    "proxyDescProvider", Lifetime::autoDispose, [](Ref& ref, const Proxy& proxy) {
        const auto& groupTypes = groupTypeValueList();
        // A type that is no group type ends here, before anything is watched, so such a card never
        // rebuilds for a change of groups.
        if (std::find(groupTypes.begin(), groupTypes.end(), proxy.type) == groupTypes.end())
            return proxy.type;
        const bool isGroup
            = ref.watch(select(groupsProvider, [name = proxy.name](const Shared<std::vector<Group>>& groups) {
                  return getGroup(*groups, name) != nullptr;
              }));
        if (!isGroup)
            return proxy.type;
        // The resolved selection watches every group, so it is asked for only after both checks,
        // by cards that really show it.
        return proxyDescription(
            proxy.type, true, ref.watch(realSelectedProxyStateProvider(proxy.name)).proxyName);
    }};

} // namespace quenzit
