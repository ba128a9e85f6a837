#pragma once

#include "common/time/completer.h"
#include "common/time/timer_source.h"
#include "core/actions/action_hooks.h"
#include "core/kernel/core_controller.h"
#include "core/kernel/core_log.h"
#include "enum/runtime_enums.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

// Brings the kernel up: connects it and initialises it, restarts it, and drives the shown kernel
// status. Obtained by reading the notifier of coreActionProvider, which takes its collaborators
// from actionHooksProvider; the constructor with collaborators serves outside a container.
class CoreAction : public ActionNotifier {
public:
    static constexpr std::chrono::milliseconds kMinimumConnecting {300};
    static constexpr std::string_view kDiagnosticModule = "Core";

    struct Collaborators {
        // Also starts the kernel (preload).
        CoreController& controller;
        TimerSource& timers;
        // The kernel status holder.
        std::function<void(CoreStatus)> setStatus;
        // The operating system's major version.
        std::function<std::int64_t()> version;
        // Refreshes the proxy groups.
        std::function<QCoro::Task<>()> updateGroups;
        // An info line of the diagnostic log, with its module.
        std::function<void(std::string_view module, std::string_view message)> diagnostic;
        CoreLogSink log;
    };

    CoreAction() = default;
    explicit CoreAction(Collaborators collaborators);

    // Connecting for at least 300 ms, then connected; disconnected when the kernel could not be
    // started or did not connect.
    QCoro::Task<> connectCore();
    // Initialises the kernel unless it already is; then only the proxy groups are refreshed.
    QCoro::Task<> initCore();
    // Shuts the kernel down (waiting for its disconnect only when it was thought connected),
    // connects and initialises it again, then starts the run that waits for it (one that was
    // under way when it began, or was asked meanwhile), or else re-applies the profile. A
    // connected session keeps the system proxy set throughout; when the kernel cannot be brought
    // up again, the run it carries ends and is told.
    QCoro::Task<> restartCore(bool startAfterRestart = false);
    // False while the kernel is connected and no restart is under way; otherwise the restart
    // under way, or a new one, brings the kernel up and starts the waiting run, and this yields
    // true once it has.
    QCoro::Task<bool> tryStartCore();
    // The kernel is connected and not being restarted.
    bool kernelUsable() const;

private:
    // The collaborators: given, or those of the container.
    Collaborators collaborators() const;
    void diagnostic(std::string_view message) const;

    std::optional<Collaborators> given_;
    // The restart under way, completed at its end: a start asked meanwhile waits for it rather
    // than starting a second one.
    std::shared_ptr<Completer<bool>> restarting_;
};
inline const NotifierProvider<CoreAction> coreActionProvider {"coreActionProvider", Lifetime::keepAlive};

} // namespace quenzit
