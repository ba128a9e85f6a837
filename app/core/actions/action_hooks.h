#pragma once

#include "common/http/update_check_result.h"
#include "common/time/debouncer.h"
#include "core/kernel/core_log.h"
#include "enum/runtime_enums.h"
#include "models/kernel/delay.h"
#include "models/kernel/update_params.h"
#include "models/profile/profile.h"
#include "models/profile/setup_state.h"
#include "state/state.h"
#include "state/stream.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quenzit {

class AppPath;
class ControllerSecret;
class CoreController;
class GlobalState;
class ProfileExtension;
class ScriptFiles;

// The account module's update check as the start-up check sees it; the account module fills it.
class UpdateCheck {
public:
    virtual ~UpdateCheck() = default;
    // The account service's answer about a newer version (none: no answer).
    virtual QCoro::Task<std::optional<UpdateCheckResult>> checkForUpdate() = 0;
    // Offers the update when the result names one; shows nothing otherwise.
    virtual void checkUpdateResultHandle(std::optional<UpdateCheckResult> result) = 0;
};

// The apply inputs the controllers read. Each one left unset is read from its holder
// (currentProfileProvider, setupStateProvider, updateParamsProvider, suspendProvider); tests that
// drive the controllers without a database set their own.
struct ActionInputs {
    std::function<std::optional<Profile>()> currentProfile;
    std::function<QCoro::Task<SetupState>(std::optional<std::int64_t> profileId)> setupState;
    // The value now, and a stream of the value now followed by every change.
    std::function<UpdateParams()> updateParams;
    std::function<Stream<UpdateParams>()> updateParamsChanges;
    std::function<bool()> suspend;
};

// The proxy-group operations the controllers call; unset, those of ProxiesAction.
struct GroupActions {
    std::function<QCoro::Task<>()> updateGroups;
    std::function<void()> updateGroupsDebounce;
    std::function<void(const Delay&)> setDelay;
    std::function<void(const std::string&)> updateCurrentGroupName;
};

// What the action controllers reach outside the state container besides the kernel (whose facade
// comes from actionServicesProvider): the per-run values of GlobalState, the logs and the platform. Start-up
// seeds the running app's; tests seed their own. Time and timers come from stateServicesProvider.
struct ActionHooks {
    using Diagnostic = std::function<void(std::string_view module, std::string_view message)>;

    GlobalState* global = nullptr;
    // The keyed debounces of the apply, the live update and the event listener.
    Debouncer* debouncer = nullptr;
    // The app log.
    CoreLogSink log;
    // Info lines of the diagnostic log; the listener's crash line goes to `diagnosticError`.
    Diagnostic diagnostic;
    Diagnostic diagnosticError;

    // The configuration generation.
    const AppPath* paths = nullptr;
    const ScriptFiles* scripts = nullptr;
    // The external controller's secret, one for the run.
    ControllerSecret* controllerSecret = nullptr;
    // Downloads a missing profile file again; without it a missing file stays missing.
    ProfileExtension* profileFiles = nullptr;

    // The privilege step for TUN (System::authorizeCore); without it nothing is asked (none).
    std::function<QCoro::Task<AuthorizeCode>()> authorizeCore;
    // Runs the callback after the current frame; the view side fills it. Without it the callback
    // runs on the next turn of the event loop.
    std::function<void(std::function<void()>)> afterFrame;
    UpdateCheck* updateCheck = nullptr;

    ActionInputs inputs;
    GroupActions groups;
};

class ActionHooksNotifier : public AutoDisposeNotifierMixin<std::shared_ptr<const ActionHooks>> {
public:
    std::shared_ptr<const ActionHooks> build() override { return std::make_shared<const ActionHooks>(); }
};
inline const NotifierProvider<ActionHooksNotifier> actionHooksProvider {
    "actionHooksProvider", Lifetime::keepAlive};

// The kernel's facade of the container's action services (the app's one when none is set).
CoreController& kernelController(ProviderContainer& container);

// An action controller: a notifier without a value of its own, kept for the whole run, one per
// container. It reads other holders without subscribing to them.
class ActionNotifier : public AutoDisposeNotifierMixin<std::monostate> {
public:
    std::monostate build() override { return {}; }

protected:
    ProviderContainer& container() const { return ref().container(); }
    const ActionHooks& hooks() const;
    // The hooks' GlobalState, else the app's instance.
    GlobalState& global() const;
    CoreController& controller() const { return kernelController(container()); }
};

// The running app's hooks: GlobalState's instance, the app's debouncer, logs, files and privilege
// step, and the run's controller secret. The after-frame hook and the update check are the view
// side's and the account module's to fill.
ActionHooks runningAppActionHooks(ControllerSecret& controllerSecret);

// The inputs and group operations as the controllers use them: the hooks' where set, else the
// holders' and ProxiesAction's.
std::optional<Profile> currentProfileOf(ProviderContainer& container);
QCoro::Task<SetupState> setupStateOf(ProviderContainer& container, std::optional<std::int64_t> profileId);
UpdateParams updateParamsOf(ProviderContainer& container);
bool suspendOf(ProviderContainer& container);
GroupActions groupActionsOf(ProviderContainer& container);

// Runs the callback after the current frame through the hooks' afterFrame, or on the next turn of
// the container's timers without one; callbacks keep their order.
void runAfterFrame(ProviderContainer& container, std::function<void()> callback);

} // namespace quenzit
