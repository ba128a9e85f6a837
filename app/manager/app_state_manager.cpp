/*
 * Ties holder changes and platform events to the actions that answer them. The constructor opens
 * the standing listeners and the destructor ends them; the three container listeners drop a
 * notification whose value equals the previous one. Lifecycle calls take another path: each is
 * stored and logged, and a resumed state goes on to permissions, rendering and the IP check. The
 * container and renderer are held by reference and must outlive the manager.
 */
#include "manager/app_state_manager.h"

#include "core/actions/action_hooks.h"
#include "core/actions/setup_action.h"
#include "core/actions/theme_action.h"
#include "manager/holder_stream.h"
#include "providers/apply_input_holders.h"
#include "providers/derived_holders.h"
#include "providers/network_detection.h"
#include "providers/run_state_holders.h"
#include "providers/settings_holders.h"

namespace quenzit {

std::string appLifecycleText(AppLifecycleState state)
{
    return "AppLifecycleState." + std::string(enumName(state));
}

AppStateManager::AppStateManager(Collaborators collaborators)
    : c_(std::move(collaborators))
{
    ProviderContainer& container = c_.container;
    checkIp_ = container.listen(checkIpProvider,
        [&container](const VM3<bool, int, bool>* previous, const VM3<bool, int, bool>& next) {
            // previous may be null, and then there is nothing to compare, so the value counts as a
            // change.
            if (previous && *previous == next)
                return;
            if (next.a && next.c)
                container.notifier(networkDetectionProvider)->startCheck();
        });
    config_ = container.listen(configProvider, [this](const Config* previous, const Config& next) {
        if (previous && *previous == next)
            return;
        if (c_.savePreferencesDebounce)
            c_.savePreferencesDebounce();
    });
    using GroupsKey = VM3<bool, int, ProxiesSortType>;
    needUpdateGroups_ = container.listen(
        needUpdateGroupsProvider, [&container](const GroupsKey* previous, const GroupsKey& next) {
            if (previous && *previous == next)
                return;
            const GroupActions groups = groupActionsOf(container);
            if (groups.updateGroupsDebounce)
                groups.updateGroupsDebounce();
        });
    if (c_.pauseReaction)
        pause_ = c_.pauseReaction(holderStream(container, suspendProvider, false));
}

AppStateManager::~AppStateManager()
{
    pause_.reset();
    needUpdateGroups_.close();
    config_.close();
    checkIp_.close();
}

void AppStateManager::didChangeAppLifecycleState(AppLifecycleState state)
{
    // Stored first, so isResumed() is already right for whatever the log or the permission check
    // calls.
    state_ = state;
    const std::string text = appLifecycleText(state);
    c_.log.app(LogLevel::info, text);
    c_.log.diagnostic(DiagnosticLogLevel::info, kDiagnosticModule, text);
    if (state != AppLifecycleState::resumed)
        return;
    if (c_.checkPermissions)
        c_.checkPermissions();
    c_.render.resume();
    ProviderContainer& container = c_.container;
    // Captures the container and not this, so the callback does not depend on the manager still
    // being there after the frame.
    runAfterFrame(container, [&container] { container.notifier(setupActionProvider)->tryCheckIp(); });
}

void AppStateManager::didChangePlatformBrightness()
{
    c_.container.notifier(themeActionProvider)->updateBrightness(c_.platformBrightness);
}

void AppStateManager::pointerHover()
{
    c_.render.resume();
}

} // namespace quenzit
