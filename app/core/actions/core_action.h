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

namespace quenzit {

// Where the kernel stands, as its owner knows it. Only CoreAction moves it; everyone else reads it.
enum class KernelState {
    // No kernel runs, or the last one ended or could not be brought up.
    down,
    // A bring-up is under way: the kernel is being started, connected or initialised.
    comingUp,
    // Connected and initialised: it takes every call.
    up,
};

// The one owner of the kernel's life. It brings the kernel up (stops the old one, starts, connects
// and initialises the new one) in one bring-up with one bound and one outcome, moves the kernel
// state, drives the shown kernel status and learns of the kernel's end. A kernel's end and a
// failed bring-up are told by it, once. Each kernel brought up has a life, a cancel token that its
// end or the next bring-up cancels, so work begun on one kernel can tell that it is gone without
// asking anyone. Obtained by reading the notifier of coreActionProvider, which takes its
// collaborators from actionHooksProvider; the constructor with collaborators serves outside a
// container (only the steps connectCore and initCore are used there).
class CoreAction : public ActionNotifier {
public:
    static constexpr std::chrono::milliseconds kMinimumConnecting {300};
    // How long a connected kernel has for its initialisation (both requests and the geo-data
    // files). The connection has its own bound (the runner's); together they stay well below
    // what a user waits for a Start.
    static constexpr std::chrono::milliseconds kInitialiseLimit {15000};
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

    // ---- the bring-up ------------------------------------------------------------------------

    // Start-up's kernel: joins the bring-up under way or begins one; true once the kernel is up.
    QCoro::Task<bool> bringUp();
    // A start's: false while the kernel is up (nothing to do); otherwise it joins the bring-up
    // under way or begins one, and yields true once that has ended: on success it started the
    // run waiting for the kernel, on failure it ended it and told the user.
    QCoro::Task<bool> tryStartCore();
    // A new kernel in place of the one that runs (the dashboard's restart, the helper service
    // just installed): a connected session is carried over it. When no run waited for it, the
    // profile is applied on it. Joins a bring-up already under way.
    QCoro::Task<> restartCore(bool startAfterRestart = false);
    // Waits for the bring-up under way, if any; true when the kernel is up then.
    QCoro::Task<bool> awaitBringUp();
    // The run that wanted the bring-up under way ended: when a start began it (or `whoeverAsked`,
    // the app's end), it ends too, stopping its kernel, and tells nothing. The next start begins
    // a fresh one. Start-up's and a restart's own go on.
    void abandonBringUp(bool whoeverAsked);

    KernelState kernelState() const { return state_; }
    // Up, and still connected: a kernel whose pipe went is not taken for one that is up while its
    // end is still on the way to its owner.
    bool kernelUp() const;
    // The life of the kernel now running or being brought up: cancelled when it ends or the next
    // bring-up begins.
    CancelToken kernelLife() const { return life_; }

    // The kernel ended under the app (its process or its pipe went). While it was being brought
    // up, that bring-up fails (and tells). When it was up: its life ends first, then the run on it
    // (nothing of either moves the phase or the system proxy afterwards), the calls waiting on it
    // are released, the user is told once when `tell`, and the remains are shut down. Nothing
    // when no kernel was there.
    void kernelEnded(const std::string& message, bool tell);

    // ---- the bring-up's steps (also used alone outside a container) --------------------------

    // Connecting for at least 300 ms, then connected; disconnected when the kernel could not be
    // started or did not connect (its process ended, or the limit passed). The kernel takes
    // nothing but its initialisation until it is up.
    QCoro::Task<> connectCore();
    // Initialises the kernel unless it already is; then only the proxy groups are refreshed.
    // Raises an error when the geo-data files cannot be written or the kernel answers false.
    QCoro::Task<> initCore();

private:
    // How a bring-up ended.
    enum class Outcome { up, stopped, noAnswer, initFailed, abandoned };
    struct Ending {
        Outcome outcome = Outcome::up;
        std::string detail;
    };
    struct BringUpRun {
        // Decided once, by whichever comes first: the steps, the bound, the kernel's end, the
        // end of the run that wanted it.
        Completer<Ending> ending;
        // Its whole end, once the kernel is up or stopped again: true when up.
        Completer<bool> done;
        // The kernel connected: its end from here on is this bring-up's failure.
        bool connected = false;
        // A start began it: it ends with that start's run.
        bool forStart = false;
        // A run waited for the kernel and was started on it: completed once that start ended.
        std::optional<Completer<bool>> resumedRun;
        std::unique_ptr<Timer> limit;
    };

    // The collaborators: given, or those of the container.
    Collaborators collaborators() const;
    void diagnostic(std::string_view message) const;
    // The running kernel's life ends: its token is cancelled, a new one stands for the next.
    void endLife();
    // Joins the bring-up under way or begins one.
    QCoro::Task<bool> comeUp();
    // The bring-up under way, else a new one begun (ending with a start's run when `forStart`).
    std::shared_ptr<BringUpRun> joinOrBegin(bool forStart);
    // connectCore, giving why the kernel did not connect (empty when it did).
    QCoro::Task<std::string> connectStep();
    QCoro::Task<> runBringUp(std::shared_ptr<BringUpRun> mine);
    QCoro::Task<> bringUpSteps(std::shared_ptr<BringUpRun> mine);
    // The user's words for a failed bring-up; empty when nothing is to be told.
    QString failureText(const Ending& ending, bool endedARun) const;

    std::optional<Collaborators> given_;
    KernelState state_ = KernelState::down;
    // The bring-up under way.
    std::shared_ptr<BringUpRun> bringUp_;
    CancelToken life_;
    // A kernel was brought up (or tried) before: the next bring-up stops it first.
    bool started_ = false;
};
inline const NotifierProvider<CoreAction> coreActionProvider {"coreActionProvider", Lifetime::keepAlive};

} // namespace quenzit
