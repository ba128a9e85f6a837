/*
 * Carries out the proxy operations on the kernel and writes their results into the shared holders.
 * Each operation looks up the controller, the timers and the current profile anew through ref(),
 * so only the debouncer is kept between calls. A debounced proxy change tells the kernel, deals
 * with the open connections and then schedules a group refresh, which replaces the stored list.
 * The shown group and the unfolded groups are saved by copying the current profile, changing the
 * copy and putting it back.
 */
#include "core/actions/proxies_action.h"

#include "common/log/common_print.h"
#include "common/time/retry.h"
#include "common/time/run_detached.h"
#include "core/actions/action_services.h"
#include "core/kernel/core_controller.h"
#include "enum/runtime_enums.h"
#include "models/kernel/change_proxy_params.h"
#include "providers/busy_holders.h"
#include "providers/kernel_state_holders.h"
#include "providers/network_holders.h"
#include "providers/profiles_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"

#include <exception>
#include <utility>

namespace quenzit {

// A controller handed in through the services wins; without one the process-wide instance is used.
CoreController& actionController(ActionServices services)
{
    return services.controller ? *services.controller : CoreController::instance();
}

// Gives a copy, so a change to it reaches the store only through put. None also when the current
// id matches no stored profile.
std::optional<Profile> ProxiesAction::currentProfile()
{
    const auto id = ref().read(currentProfileIdProvider);
    if (!id)
        return std::nullopt;
    for (const Profile& profile : *ref().read(profilesProvider)) {
        if (profile.id == *id)
            return profile;
    }
    return std::nullopt;
}

CoreController& ProxiesAction::controller()
{
    return actionController(ref().read(actionServicesProvider));
}

TimerSource& ProxiesAction::timers()
{
    TimerSource* timers = ref().read(stateServicesProvider).timers;
    return timers ? *timers : qtTimerSource();
}

Debouncer& ProxiesAction::debouncer()
{
    return debouncerOn(timers(), ownDebouncer_);
}

QCoro::Task<> ProxiesAction::updateGroups()
{
    commonPrint().log("updateGroups");
    std::vector<Group> groups;
    try {
        // The inputs are read afresh on every attempt: a delay may land in between.
        // A kernel that has just loaded may answer an empty list at first; one that has gone (or
        // an app that is ending) answers nothing at all, and asking it again only outlives the exit.
        groups = co_await retry(
            timers(),
            [this](const std::vector<Group>& list) { return list.empty() && controller().isCompleted(); },
            [this]() -> QCoro::Task<std::vector<Group>> {
                const ProxiesSortType sortType = ref().read(proxiesStyleSettingProvider).sortType;
                const DelayMap delays = *ref().read(delayDataSourceProvider);
                const std::string testUrl = ref().read(appSettingProvider).testUrl;
                // Without a current profile the request still goes out, with an empty selection
                // map.
                const std::optional<Profile> profile = currentProfile();
                OrderedTextMap selectedMap = profile ? profile->selectedMap : OrderedTextMap {};
                co_return co_await controller().getProxiesGroups(
                    sortType, delays, std::move(selectedMap), testUrl);
            },
            kGroupAttempts, kGroupRetryDelay);
    } catch (const std::exception& error) {
        commonPrint().log(std::string("updateGroups error: ") + error.what());
        // The failure ends here: the empty list is stored below, so groups from an earlier refresh
        // do not linger.
        groups.clear();
    }
    ref().notifier(groupsProvider)->update([&](const auto&) {
        return Shared<std::vector<Group>>(std::move(groups));
    });
}

void ProxiesAction::updateGroupsDebounce()
{
    debouncer().call(FunctionTag::updateGroups, [this] { runDetached(updateGroups()); });
}

QCoro::Task<> ProxiesAction::changeProxy(std::string groupName, std::string proxyName)
{
    CoreController& kernel = controller();
    // A named local: GCC 12 frees a temporary held across the suspension twice.
    ChangeProxyParams params;
    params.groupName = std::move(groupName);
    params.proxyName = std::move(proxyName);
    co_await kernel.changeProxy(params);
    // Reached only when the kernel call returned: if it throws, the connections are left alone and
    // no IP check is asked for.
    if (ref().read(appSettingProvider).closeConnections)
        co_await kernel.closeConnections();
    else
        co_await kernel.resetConnections();
    ref().notifier(checkIpNumProvider)->add();
}

void ProxiesAction::changeProxyDebounce(std::string groupName, std::string proxyName)
{
    // Keyed by group: a change in another group within the delay must not swallow this one.
    const std::string tag = "changeProxy" + groupName;
    // The tag has to be built before this call, because groupName is moved into the closure here.
    // For a group "A" it is "changeProxyA".
    debouncer().call(tag, [this, groupName = std::move(groupName), proxyName = std::move(proxyName)] {
        // The inner lambda captures nothing and takes its data as parameters: a coroutine keeps
        // its parameters in its own frame, while captures would die with the temporary closure
        // once this statement ends.
        runDetached([](ProxiesAction* self, std::string group, std::string proxy) -> QCoro::Task<> {
            co_await self->changeProxy(std::move(group), std::move(proxy));
            self->updateGroupsDebounce();
        }(this, groupName, proxyName));
    });
}

void ProxiesAction::setDelay(const Delay& delay)
{
    ref().notifier(delayDataSourceProvider)->setDelay(delay);
}

QCoro::Task<std::string> ProxiesAction::updateProvider(ExternalProvider provider)
{
    const std::string flag = updatingKey(provider);
    // The error is held back so that the updating flag is cleared first, then raised again
    // unchanged.
    std::exception_ptr failure;
    std::string message;
    try {
        CoreController& kernel = controller();
        message = co_await kernel.updateExternalProvider(provider.name);
        // Only an empty message leads to the provider being fetched again and stored; any other
        // text goes straight to the caller.
        if (message.empty()) {
            auto refreshed = co_await kernel.getExternalProvider(provider.name);
            ref().notifier(providersProvider)->setProvider(refreshed);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    ref().notifier(isUpdatingProvider(flag))->update([](bool) { return false; });
    if (failure)
        std::rethrow_exception(failure);
    co_return message;
}

void ProxiesAction::updateCurrentGroupName(const std::string& groupName)
{
    const std::optional<Profile> profile = currentProfile();
    // Picking the group already shown ends here without a write.
    if (!profile || profile->currentGroupName == groupName)
        return;
    Profile changed = *profile;
    changed.currentGroupName = groupName;
    ref().notifier(profilesProvider)->put(changed);
}

void ProxiesAction::updateCurrentUnfoldSet(std::set<std::string> unfoldSet)
{
    const std::optional<Profile> profile = currentProfile();
    if (!profile)
        return;
    // Unlike the group name, the set is written even when it equals the stored one.
    Profile changed = *profile;
    changed.unfoldSet = std::move(unfoldSet);
    ref().notifier(profilesProvider)->put(changed);
}

} // namespace quenzit
