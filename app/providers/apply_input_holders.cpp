/*
 * Derives the values needed to set up and update the kernel from the settings and profile
 * providers. For a setup state, the watched settings are gathered first, and then a coroutine adds
 * the database rows that the profile's overwrite type calls for. The other providers are
 * synchronous and narrow their sources to the parts they use. readSetupState is the way to get a
 * setup state once, without observing it.
 */
#include "providers/apply_input_holders.h"

#include "database/profiles_dao.h"
#include "database/proxy_groups_dao.h"
#include "database/rules_dao.h"
#include "providers/database_lists.h"
#include "providers/kernel_state_holders.h"
#include "providers/layout_holders.h"
#include "providers/profile_state_holders.h"
#include "providers/settings_holders.h"
#include "state/async_read.h"

namespace quenzit {

namespace {

// The database reads of one setup state, by overwrite type.
QCoro::Task<SetupState> readOverrides(
    db::Database* database, SetupState state, std::optional<std::int64_t> scriptId)
{
    // The caller returns early when there is no id, so the optional holds a value here. The state
    // is taken by value and lives in the coroutine's frame across the awaits; a reference to the
    // builder's local would dangle. The database is a plain pointer and must outlive the reads.
    const std::int64_t id = *state.profileId;
    // Only the rows that belong to the type are queried. The members of the other types keep the
    // values the state came with.
    switch (state.overwriteType) {
    case OverwriteType::standard:
        state.addedRules = co_await database->rulesDao().queryAddedRules(id).get();
        break;
    case OverwriteType::custom:
        state.rules = co_await database->rulesDao().queryProfileCustomRules(id).get();
        state.proxyGroups = co_await database->proxyGroupsDao().query(id).get();
        break;
    case OverwriteType::script:
        // A script overwrite with no script chosen is allowed and leaves the script member as it
        // was.
        if (scriptId)
            state.script = co_await database->scriptsDao().get(*scriptId).get();
        break;
    }
    co_return state;
}

} // namespace

const AsyncProviderFamily<SetupState, std::optional<std::int64_t>> setupStateProvider {"setupStateProvider",
    Lifetime::autoDispose, [](Ref& ref, const std::optional<std::int64_t>& id) -> AsyncSource<SetupState> {
        // Everything needed from ref is taken before the coroutine starts. readOverrides receives
        // plain values and does not use ref after a suspension.
        const std::optional<Profile> profile = ref.watch(profileProvider(id));
        SetupState state;
        state.profileId = id;
        // Only the DNS part is selected, so a change elsewhere in the configuration, such as the
        // mixed port, does not repeat the database reads.
        state.dns = ref.watch(
            select(patchClashConfigProvider, [](const PatchClashConfig& config) { return config.dns; }));
        state.overrideDns = ref.watch(overrideDnsProvider);
        std::optional<std::int64_t> scriptId;
        if (profile) {
            scriptId = profile->scriptId;
            state.overwriteType = profile->overwriteType;
            // An absent or invalid date leaves the field at its default instead of storing a
            // number that stands for no real time.
            if (profile->lastUpdateDate && profile->lastUpdateDate->isValid())
                state.profileLastUpdateDate = profile->lastUpdateDate->toMSecsSinceEpoch();
        }
        // With no profile selected there is nothing to query, so the state is returned at once and
        // no database is needed. An id whose profile is not found still goes on, with the
        // overwrite type that SetupState starts with.
        if (!id)
            return state;
        // Read and not watched: the database is only a tool for the queries, not an input whose
        // change should rebuild the state.
        db::Database* database = ref.read(databaseProvider);
        if (!database)
            throw StateError("no database to read the profile's overrides from");
        return readOverrides(database, std::move(state), scriptId);
    }};

const Provider<UpdateParams> updateParamsProvider {
    "updateParamsProvider", Lifetime::autoDispose, [](Ref& ref) {
        // The route mode is read but changes nothing on
        // the desktop; see getRealTun.
        const RouteMode routeMode = ref.watch(
            select(networkSettingProvider, [](const NetworkProps& props) { return props.routeMode; }));
        // The selector builds the complete parameter set, so a configuration change outside these
        // fields yields an equal result. It holds routeMode by value because it may run again
        // after this builder has returned.
        return ref.watch(select(patchClashConfigProvider, [routeMode](const PatchClashConfig& config) {
            UpdateParams params;
            params.tun = getRealTun(config.tun, routeMode);
            params.mixedPort = config.mixedPort;
            params.allowLan = config.allowLan;
            params.findProcessMode = config.findProcessMode;
            params.mode = config.mode;
            params.logLevel = config.logLevel;
            params.ipv6 = config.ipv6;
            params.tcpConcurrent = config.tcpConcurrent;
            params.externalController = config.externalController;
            params.unifiedDelay = config.unifiedDelay;
            return params;
        }));
    }};

const ProviderFamily<OverwriteType, std::optional<std::int64_t>> overwriteTypeProvider {
    "overwriteTypeProvider", Lifetime::autoDispose, [](Ref& ref, const std::optional<std::int64_t>& id) {
        // A missing profile counts as standard. Selecting the type alone keeps other edits of the
        // profile, such as a new label, from reaching the watchers.
        return ref.watch(select(profileProvider(id), [](const std::optional<Profile>& profile) {
            return profile ? profile->overwriteType : OverwriteType::standard;
        }));
    }};

const Provider<VM3<bool, int, ProxiesSortType>> needUpdateGroupsProvider {
    "needUpdateGroupsProvider", Lifetime::autoDispose, [](Ref& ref) {
        // The page is reduced to yes or no, so moving between two pages other than the proxies
        // page leaves the triple equal.
        const bool onProxies = ref.watch(currentPageLabelProvider) == PageLabel::proxies;
        const int sortNum = ref.watch(sortNumProvider);
        const ProxiesSortType sortType = ref.watch(select(
            proxiesStyleSettingProvider, [](const ProxiesStyleProps& props) { return props.sortType; }));
        return VM3<bool, int, ProxiesSortType> {onProxies, sortNum, sortType};
    }};

QCoro::Task<SetupState> readSetupState(ProviderContainer& container, std::optional<std::int64_t> profileId)
{
    // An instance left unobserved by an earlier use is dropped first, so this use reads afresh.
    container.disposeUnused();
    // This function is not a coroutine itself, so the disposal above has already happened when the
    // caller receives the task. The container must stay alive until that task is done.
    return readAsyncValue<SetupState>(container, setupStateProvider(profileId));
}

} // namespace quenzit
