#pragma once

#include "common/http/cancel_token.h"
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
#include <vector>

namespace quenzit {

// The one owner of the kernel's life: brings it up (connects and initialises it), restarts it,
// drives the shown kernel status and learns of its end. Each kernel brought up has a life, a
// cancel token that its end or a restart cancels, so work begun on one kernel can tell that it is
// gone without asking anyone. Obtained by reading the notifier of coreActionProvider, which takes
// its collaborators from actionHooksProvider; the constructor with collaborators serves outside a
// container.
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
    // started or did not connect (its process ended, or the limit passed). The kernel takes
    // nothing but its initialisation until initCore.
    QCoro::Task<> connectCore();
    // Initialises the kernel unless it already is; then only the proxy groups are refreshed.
    QCoro::Task<> initCore();
    // Shuts the kernel down (waiting for its disconnect only when it was thought connected),
    // connects and initialises it again, then starts the run that waits for it (one that was
    // under way when it began, or was asked meanwhile), or else re-applies the profile. A
    // connected session keeps the system proxy set throughout. When the new kernel cannot be
    // brought up (it ends at its start, during its connection or its initialisation), the run it
    // carries ends and the user is told once that the core stopped (also when no run waits, unless
    // the start that asked for the restart was stopped meanwhile).
    QCoro::Task<> restartCore(bool startAfterRestart = false);
    // False while the kernel is usable; otherwise the restart under way, or a new one, brings the
    // kernel up and starts the waiting run, and this yields true once it has.
    QCoro::Task<bool> tryStartCore();
    // The kernel is connected, initialised and not being restarted.
    bool kernelUsable() const;
    // A restart is under way.
    bool restarting() const { return restarting_ != nullptr; }

    // The life of the kernel now running or being brought up: cancelled when it ends or a restart
    // begins.
    CancelToken kernelLife() const { return life_; }
    // Whether applies may reach the kernel: not between its end (or a restart's start) and the
    // end of the restart that brings the next one up, when a request would reach a kernel not
    // yet initialised.
    bool kernelReady() const { return ready_; }
    // Waits until kernelReady(), or until `unless` is cancelled.
    QCoro::Task<> awaitKernelReady(CancelToken unless);

    // The kernel ended under the app (its process or its pipe went). Its life ends first, then
    // the run on it (nothing of either moves the phase or the system proxy afterwards); the user
    // is told once when `tell`; the remains are shut down. Nothing when the kernel was not up.
    void kernelEnded(const std::string& message, bool tell);

private:
    // The collaborators: given, or those of the container.
    Collaborators collaborators() const;
    void diagnostic(std::string_view message) const;
    // The running kernel's life ends: its token is cancelled, a new one stands for the next.
    void endLife();
    void becomeReady();

    std::optional<Collaborators> given_;
    // The restart under way, completed at its end: a start asked meanwhile waits for it rather
    // than starting a second one.
    std::shared_ptr<Completer<bool>> restarting_;
    CancelToken life_;
    bool ready_ = true;
    std::vector<Completer<bool>> readyWaiters_;
};
inline const NotifierProvider<CoreAction> coreActionProvider {"coreActionProvider", Lifetime::keepAlive};

} // namespace quenzit
