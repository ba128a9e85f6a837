/*
 * Connects the kernel and the app's state in both directions. Kernel events arrive at the listener
 * methods, which look up the services they need in the container and update holders or schedule a
 * group refresh. The other way, subscriptions made in the constructor watch the profile, the
 * kernel settings and the log switch, and start a setup, a config update or log calls. Kernel
 * settings pass through updateParamsChanged, which remembers the last value to tell a real change
 * from a repeat. The container and event manager are held by reference and must outlive this
 * object.
 */
#include "manager/core_manager.h"

#include "common/time/run_detached.h"
#include "core/actions/action_hooks.h"
#include "core/actions/core_action.h"
#include "core/actions/setup_action.h"
#include "core/kernel/core_controller.h"
#include "core/kernel/core_event_manager.h"
#include "l10n/app_localizations.h"
#include "manager/holder_stream.h"
#include "providers/apply_input_holders.h"
#include "providers/global_state.h"
#include "providers/kernel_state_holders.h"
#include "providers/settings_holders.h"
#include "providers/traffic_holders.h"

#include <QString>

namespace quenzit {

namespace {

std::string flag(bool value)
{
    // std::to_string would write a bool as 1 or 0.
    return value ? "true" : "false";
}

std::string tunText(const Tun& tun)
{
    return flag(tun.enable) + "/" + std::string(enumName(tun.stack));
}

const ActionHooks& hooksOf(ProviderContainer& container)
{
    // The holder keeps the object for the whole run.
    return *container.read(actionHooksProvider);
}

GlobalState& globalOf(const ActionHooks& services)
{
    return services.global ? *services.global : GlobalState::instance();
}

Debouncer& debouncerOf(const ActionHooks& services)
{
    return services.debouncer ? *services.debouncer : debouncer();
}

// name is taken by value because the caller's string may be gone while the fetch waits.
QCoro::Task<> loadProvider(ProviderContainer& container, std::string name)
{
    const ActionHooks& services = hooksOf(container);
    auto asking = kernelController(container).getExternalProvider(name);
    const std::optional<ExternalProvider> provider = co_await std::move(asking);
    // Stored before the refresh is scheduled, so the refresh works on the updated list.
    container.notifier(providersProvider)->setProvider(provider);
    debouncerOf(services).call(FunctionTag::loadedProvider, groupActionsOf(container).updateGroupsDebounce,
        CoreManager::kGroupRefreshDelay);
}

} // namespace

CoreManager::CoreManager(Collaborators c)
    : container_(c.container)
    , events_(c.events)
    , isResumed_(std::move(c.isResumed))
{
    events_.addListener(this);
    ProviderContainer& container = container_;
    currentProfile_ = container.listen(currentProfileIdProvider,
        [&container](const std::optional<std::int64_t>* previous, const std::optional<std::int64_t>& next) {
            if (previous && *previous == next)
                return;
            const ActionHooks& services = hooksOf(container);
            // Run later, not inside the notification: after the frame, or through a zero timer
            // when there is no frame hook. The notifier is looked up only then.
            auto setup = [&container] { container.notifier(setupActionProvider)->fullSetup(); };
            if (services.afterFrame) {
                services.afterFrame(setup);
            } else {
                container.read(stateServicesProvider).timers->runAfter(std::chrono::milliseconds(0), setup);
            }
        });
    const auto& changes = hooksOf(container).inputs.updateParamsChanges;
    // This subscription is declared last and so destroyed first, while updateParams_, which its
    // callback writes, still exists.
    updateParamsChanges_ = (changes ? changes() : holderStream(container, updateParamsProvider, true))
                               .listen([this](UpdateParams next) { updateParamsChanged(next); });
    openLogs_ = container.listen(
        select(appSettingProvider, [](const AppSettingProps& settings) { return settings.openLogs; }),
        [&container](const bool*, bool open) {
            CoreController* controller = &kernelController(container);
            // Only started: each waits for the kernel connection like every call.
            if (open) {
                controller->startLog();
            } else {
                controller->stopLog();
            }
        },
        true);
}

CoreManager::~CoreManager()
{
    // Leaves before the members go, so no event reaches a half-destroyed listener.
    events_.removeListener(this);
}

void CoreManager::updateParamsChanged(const UpdateParams& next)
{
    if (!updateParams_) {
        updateParams_ = next; // the value when the listener was set up
        return;
    }
    // Stores next and yields the old value in one step: with port 7890 held and 7891 arriving,
    // previous has 7890 and updateParams_ has 7891.
    const UpdateParams previous = std::exchange(*updateParams_, next);
    if (previous == next)
        return;
    const ActionHooks& services = hooksOf(container_);
    const std::string line
        = "[GlobalModeDebug] updateParamsProvider changed: mode=" + std::string(enumName(previous.mode))
        + "->" + std::string(enumName(next.mode)) + " tun=" + tunText(previous.tun) + "->" + tunText(next.tun)
        + " mixedPort=" + std::to_string(previous.mixedPort) + "->" + std::to_string(next.mixedPort);
    (services.log ? services.log : consoleCoreLog())(LogLevel::info, line);
    if (services.diagnostic) {
        services.diagnostic(kTunDiagnosticModule,
            "update params tun=" + tunText(previous.tun) + "->" + tunText(next.tun)
                + " mode=" + std::string(enumName(previous.mode)) + "->" + std::string(enumName(next.mode)));
    }
    container_.notifier(setupActionProvider)->updateConfigDebounce();
}

void CoreManager::onLog(const Log& line)
{
    if (line.logLevel != LogLevel::error)
        return;
    globalOf(hooksOf(container_)).showNotifier(QString::fromStdString(line.payload));
}

void CoreManager::onDelay(const Delay& delay)
{
    const ActionHooks& services = hooksOf(container_);
    const GroupActions groups = groupActionsOf(container_);
    // Each delay is stored at once and only the refresh waits: delays at 0 s and 3 s give one
    // refresh at 8 s. The tag differs from the one for loaded providers, so the two bursts do not
    // postpone each other.
    groups.setDelay(delay);
    debouncerOf(services).call(FunctionTag::updateDelay, groups.updateGroupsDebounce, kGroupRefreshDelay);
}

void CoreManager::onRequest(const TrackerInfo& connection)
{
    container_.notifier(requestsProvider)->addRequest(connection);
}

void CoreManager::onLoaded(const std::string& providerName)
{
    runDetached(loadProvider(container_, providerName));
}

void CoreManager::onCrash(const std::string& message)
{
    const ActionHooks& services = hooksOf(container_);
    // Written before kernelEnded, so the crash is on record whatever ending the run does.
    if (services.diagnosticError)
        services.diagnosticError(kDiagnosticModule, "crash message=" + message);
    // Nothing listens on the mixed port any more: the kernel's owner ends the run on it, so the
    // system proxy stops pointing at it and no work begun on it reaches the next one.
    container_.notifier(coreActionProvider)->kernelEnded(message, !isResumed_ || isResumed_());
}

} // namespace quenzit
