/*
 * Resolves what the action controllers work with. Each accessor looks the hooks or services up in
 * the container when called, uses the entry that is set, and otherwise falls back to the app's
 * instance, the matching holder or ProxiesAction. A new seed therefore takes effect at the next
 * call, while a GroupActions already handed out keeps the functions it was copied with.
 */
#include "core/actions/action_hooks.h"

#include "common/time/timer_source.h"
#include "core/actions/action_services.h"
#include "core/actions/proxies_action.h"
#include "core/kernel/core_controller.h"
#include "providers/apply_input_holders.h"
#include "providers/global_state.h"
#include "providers/profile_state_holders.h"
#include "providers/run_state_holders.h"
#include "providers/state_services.h"

namespace quenzit {

const ActionHooks& ActionNotifier::hooks() const
{
    // The holder keeps the object for the whole run; a new seed replaces it as a whole.
    return *container().read(actionHooksProvider);
}

GlobalState& ActionNotifier::global() const
{
    const ActionHooks& s = hooks();
    return s.global ? *s.global : GlobalState::instance();
}

void runAfterFrame(ProviderContainer& container, std::function<void()> callback)
{
    const ActionHooks& hooks = *container.read(actionHooksProvider);
    if (hooks.afterFrame) {
        hooks.afterFrame(std::move(callback));
        return;
    }
    // Zero delay still goes through the timers, so the callback does not run inside this call.
    container.read(stateServicesProvider).timers->runAfter(std::chrono::milliseconds(0), std::move(callback));
}

CoreController& kernelController(ProviderContainer& container)
{
    CoreController* controller = container.read(actionServicesProvider).controller;
    return controller ? *controller : CoreController::instance();
}

std::optional<Profile> currentProfileOf(ProviderContainer& container)
{
    const auto& hook = container.read(actionHooksProvider)->inputs.currentProfile;
    return hook ? hook() : container.read(currentProfileProvider);
}

QCoro::Task<SetupState> setupStateOf(ProviderContainer& container, std::optional<std::int64_t> profileId)
{
    // Copied, unlike the references in the functions beside it: this coroutine suspends, and the
    // hooks object may be replaced meanwhile. The copy in the frame keeps the hook's captures
    // alive until its task has finished.
    const auto hook = container.read(actionHooksProvider)->inputs.setupState;
    auto reading = hook ? hook(profileId) : readSetupState(container, profileId);
    co_return co_await std::move(reading);
}

UpdateParams updateParamsOf(ProviderContainer& container)
{
    const auto& hook = container.read(actionHooksProvider)->inputs.updateParams;
    return hook ? hook() : container.read(updateParamsProvider);
}

bool suspendOf(ProviderContainer& container)
{
    const auto& hook = container.read(actionHooksProvider)->inputs.suspend;
    return hook ? hook() : container.read(suspendProvider);
}

GroupActions groupActionsOf(ProviderContainer& container)
{
    // A copy, so filling the gaps below leaves the shared hooks as they were. The added lambdas
    // hold a bare pointer to the container and look ProxiesAction up at each call, so the result
    // must not outlive the container.
    GroupActions actions = container.read(actionHooksProvider)->groups;
    ProviderContainer* state = &container;
    if (!actions.updateGroups) {
        actions.updateGroups = [state]() -> QCoro::Task<> {
            auto updating = state->notifier(proxiesActionProvider)->updateGroups();
            co_await std::move(updating);
        };
    }
    if (!actions.updateGroupsDebounce)
        actions.updateGroupsDebounce
            = [state] { state->notifier(proxiesActionProvider)->updateGroupsDebounce(); };
    if (!actions.setDelay)
        actions.setDelay
            = [state](const Delay& delay) { state->notifier(proxiesActionProvider)->setDelay(delay); };
    if (!actions.updateCurrentGroupName) {
        actions.updateCurrentGroupName = [state](const std::string& name) {
            state->notifier(proxiesActionProvider)->updateCurrentGroupName(name);
        };
    }
    return actions;
}

} // namespace quenzit
