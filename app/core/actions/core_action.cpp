#include "core/actions/core_action.h"

#include "common/time/run_detached.h"
#include "common/time/sleep.h"
#include "core/actions/setup_action.h"
#include "l10n/app_localizations.h"
#include "providers/global_state.h"
#include "providers/kernel_state_holders.h"
#include "providers/platform_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"
#include "state/holder_base.h"

#include <exception>
#include <string>

namespace quenzit {

CoreAction::CoreAction(Collaborators c)
    : given_(std::move(c))
{ }

CoreAction::Collaborators CoreAction::collaborators() const
{
    if (given_)
        return *given_;
    const ActionHooks& s = hooks();
    ProviderContainer& c = container();
    const StateServices state = c.read(stateServicesProvider);
    return Collaborators {kernelController(c), *state.timers,
        [&c](CoreStatus status) { c.notifier(coreStatusProvider)->setState(status); },
        [&c] { return std::int64_t(c.read(versionProvider)); },
        [groups = groupActionsOf(c)]() -> QCoro::Task<> {
            auto updating = groups.updateGroups();
            co_await std::move(updating);
        },
        s.diagnostic ? s.diagnostic : ActionHooks::Diagnostic([](std::string_view, std::string_view) {}),
        s.log ? s.log : consoleCoreLog()};
}

void CoreAction::diagnostic(std::string_view message) const
{
    const Collaborators c = collaborators();
    c.diagnostic(kDiagnosticModule, message);
}

// ---- the bring-up's steps ----------------------------------------------------------------------

QCoro::Task<> CoreAction::connectCore()
{
    auto connecting = connectStep();
    co_await std::move(connecting);
}

QCoro::Task<std::string> CoreAction::connectStep()
{
    const Collaborators c = collaborators();
    auto& controller_ = c.controller;
    auto& timers_ = c.timers;
    const auto& setStatus_ = c.setStatus;
    diagnostic("connect start");
    setStatus_(CoreStatus::connecting);
    // Whatever was asked of the kernel before it is up waits for its bring-up's outcome.
    controller_.holdUntilInitialised();
    // Both run together: the status stays connecting for at least the delay.
    auto preloading = controller_.preload();
    auto delaying = sleepFor(timers_, kMinimumConnecting);
    std::string failure;
    std::exception_ptr error;
    try {
        failure = co_await std::move(preloading);
    } catch (...) {
        error = std::current_exception();
    }
    co_await std::move(delaying);
    if (error) {
        setStatus_(CoreStatus::disconnected);
        std::rethrow_exception(error);
    }
    // It may have connected and gone again within the minimum time.
    if (failure.empty() && !controller_.isCompleted())
        failure = "the core stopped as it connected";
    if (!failure.empty()) {
        setStatus_(CoreStatus::disconnected);
        diagnostic("connect failed: " + failure);
        co_return failure;
    }
    setStatus_(CoreStatus::connected);
    diagnostic("connected");
    co_return std::string();
}

QCoro::Task<> CoreAction::initCore()
{
    const Collaborators c = collaborators();
    auto& controller_ = c.controller;
    const auto& version_ = c.version;
    const auto& updateGroups_ = c.updateGroups;
    const auto& log_ = c.log;
    diagnostic("init start");
    auto asking = controller_.isInit();
    const bool isInit = co_await std::move(asking);
    const std::int64_t version = version_();
    if (isInit) {
        diagnostic("already init update groups");
        auto updating = updateGroups_();
        co_await std::move(updating);
        co_return;
    }
    auto initialising = controller_.init(version);
    const bool result = co_await std::move(initialising);
    const std::string text = result ? "true" : "false";
    log_(LogLevel::info, "init result: " + text);
    diagnostic("init result=" + text + " version=" + std::to_string(version));
    // A kernel that is not initialised runs no configuration: it is no kernel to start on.
    if (!result)
        throw CoreError("the kernel answered its initialisation with false");
}

// ---- the bring-up ------------------------------------------------------------------------------

void CoreAction::endLife()
{
    CancelToken ended = std::exchange(life_, CancelToken());
    ended.cancel();
}

bool CoreAction::kernelUp() const
{
    return state_ == KernelState::up && collaborators().controller.isCompleted();
}

QCoro::Task<bool> CoreAction::bringUp()
{
    if (kernelUp())
        co_return true;
    auto waiting = joinOrBegin(false)->done.future();
    co_return co_await std::move(waiting);
}

QCoro::Task<bool> CoreAction::tryStartCore()
{
    if (kernelUp())
        co_return false;
    auto coming = comeUp();
    co_await std::move(coming);
    co_return true;
}

QCoro::Task<bool> CoreAction::awaitBringUp()
{
    if (std::shared_ptr<BringUpRun> under = bringUp_) {
        auto waiting = under->done.future();
        co_await std::move(waiting);
    }
    co_return kernelUp();
}

QCoro::Task<bool> CoreAction::comeUp()
{
    auto waiting = joinOrBegin(true)->done.future();
    co_return co_await std::move(waiting);
}

std::shared_ptr<CoreAction::BringUpRun> CoreAction::joinOrBegin(bool forStart)
{
    if (bringUp_)
        return bringUp_;
    auto mine = std::make_shared<BringUpRun>();
    mine->forStart = forStart;
    bringUp_ = mine;
    runDetached(runBringUp(mine));
    return mine;
}

QCoro::Task<> CoreAction::restartCore(bool startAfterRestart)
{
    diagnostic(std::string("restart start startAfterRestart=") + (startAfterRestart ? "true" : "false"));
    std::shared_ptr<BringUpRun> mine = joinOrBegin(false);
    auto waiting = mine->done.future();
    const bool up = co_await std::move(waiting);
    // A failed one has ended the run it carried and told the user.
    if (!up)
        co_return;
    if (mine->resumedRun) {
        auto starting = mine->resumedRun->future();
        co_await std::move(starting);
        diagnostic("restart done");
        co_return;
    }
    auto setup = container().notifier(setupActionProvider);
    auto applying = setup->applyProfileAndTell(SetupAction::ApplyOptions {.force = true});
    co_await std::move(applying);
    diagnostic("restart done");
}

void CoreAction::abandonBringUp(bool whoeverAsked)
{
    std::shared_ptr<BringUpRun> under = bringUp_;
    if (under && (whoeverAsked || under->forStart))
        under->ending.safeComplete(Ending {Outcome::abandoned, "nobody wants it any more"});
}

QCoro::Task<> CoreAction::runBringUp(std::shared_ptr<BringUpRun> mine)
{
    const Collaborators c = collaborators();
    ProviderContainer* state = given_ ? nullptr : &container();
    const bool replacing = std::exchange(started_, true);
    diagnostic(std::string("bring-up start replacing=") + (replacing ? "true" : "false"));
    // The old kernel's listener, configuration and work in flight go with it; a connected
    // session's traffic stays on the proxy until the new kernel listens or the run ends.
    state_ = KernelState::comingUp;
    endLife();
    if (state)
        state->notifier(setupActionProvider)->kernelComingUp();
    if (replacing) {
        // Wait for the old kernel's disconnect only when one was thought to be there. Its end is
        // no loss: the status says disconnected before it goes.
        const bool isUser = !state || state->read(coreStatusProvider) != CoreStatus::disconnected;
        c.setStatus(CoreStatus::disconnected);
        auto stopping = c.controller.shutdown(isUser);
        co_await std::move(stopping);
        diagnostic(std::string("shutdown before restart done isUser=") + (isUser ? "true" : "false"));
    }
    if (!mine->ending.isCompleted())
        runDetached(bringUpSteps(mine));
    auto deciding = mine->ending.future();
    const Ending ending = co_await std::move(deciding);
    mine->limit.reset();
    if (bringUp_ == mine)
        bringUp_.reset();

    if (ending.outcome == Outcome::up) {
        state_ = KernelState::up;
        c.controller.kernelInitialised();
        diagnostic("bring-up done");
        // The log switch reaches every kernel once it is up; start-up's first one has it already
        // waiting among the calls held for it.
        if (replacing && state && state->read(appSettingProvider).openLogs)
            c.controller.startLog();
        if (state)
            mine->resumedRun = state->notifier(setupActionProvider)->kernelCameUp();
        mine->done.safeComplete(true);
        co_return;
    }

    // Failed: that kernel is stopped, the run it carries ends, and the user is told once.
    state_ = KernelState::down;
    endLife();
    c.setStatus(CoreStatus::disconnected);
    const bool closing = state && state->notifier(setupActionProvider)->closing();
    bool endedARun = false;
    if (state && ending.outcome != Outcome::abandoned) {
        auto setup = state->notifier(setupActionProvider);
        endedARun = setup->phase() != RunPhase::stopped;
        runDetached(setup->endRun(SetupAction::RunEnd::kernelLost));
    }
    // Only now are the calls held for it released: each finds its run over.
    c.controller.kernelEnded();
    c.log(LogLevel::warning, "kernel not brought up: " + ending.detail);
    diagnostic("bring-up failed: " + ending.detail);
    if (state && !closing) {
        const QString told = failureText(ending, endedARun);
        if (!told.isEmpty())
            global().showNotifier(told);
    }
    auto stopping = c.controller.shutdown(false);
    co_await std::move(stopping);
    mine->done.safeComplete(false);
}

QCoro::Task<> CoreAction::bringUpSteps(std::shared_ptr<BringUpRun> mine)
{
    const Collaborators c = collaborators();
    std::string failure;
    try {
        auto connecting = connectStep();
        failure = co_await std::move(connecting);
    } catch (const std::exception& error) {
        mine->ending.safeComplete(
            Ending {Outcome::stopped, std::string("it could not be started: ") + error.what()});
        co_return;
    }
    if (mine->ending.isCompleted())
        co_return;
    if (!failure.empty()) {
        // The runner's own bounds: a kernel that never connected did not answer; one whose process
        // ended, or that could not be run, stopped.
        const bool silent = failure.find("did not connect") != std::string::npos
            || failure.find("not ready") != std::string::npos;
        mine->ending.safeComplete(Ending {silent ? Outcome::noAnswer : Outcome::stopped, failure});
        co_return;
    }
    mine->connected = true;
    std::weak_ptr<BringUpRun> weak = mine;
    mine->limit = c.timers.startSingleShot(kInitialiseLimit, [weak] {
        if (auto bringing = weak.lock())
            bringing->ending.safeComplete(Ending {Outcome::noAnswer,
                "no answer to its initialisation within " + std::to_string(kInitialiseLimit.count())
                    + " ms"});
    });
    try {
        auto initialising = initCore();
        co_await std::move(initialising);
    } catch (const ShownError& error) {
        mine->ending.safeComplete(Ending {Outcome::initFailed, error.detail()});
        co_return;
    } catch (const std::exception& error) {
        mine->ending.safeComplete(Ending {Outcome::initFailed, error.what()});
        co_return;
    }
    mine->ending.safeComplete(Ending {Outcome::up, {}});
}

QString CoreAction::failureText(const Ending& ending, bool endedARun) const
{
    const AppLocalizations texts;
    QString reason;
    switch (ending.outcome) {
    case Outcome::up:
    case Outcome::abandoned:
        return {};
    case Outcome::stopped:
        // Already says that the connection is closed.
        return texts.coreStopped();
    case Outcome::noAnswer:
        reason = texts.coreNoAnswer();
        break;
    case Outcome::initFailed:
        reason = texts.coreInitFailed(QString::fromStdString(ending.detail));
        break;
    }
    return endedARun ? texts.startFailedNotConnected(reason) : reason;
}

void CoreAction::kernelEnded(const std::string& message, bool tell)
{
    // A kernel being brought up fails its bring-up, which tells; before it connected, the runner
    // sees its end itself (and the old kernel's end under a restart is no loss).
    if (state_ == KernelState::comingUp) {
        if (bringUp_ && bringUp_->connected)
            bringUp_->ending.safeComplete(
                Ending {Outcome::stopped, "it ended during its initialisation: " + message});
        return;
    }
    if (state_ != KernelState::up)
        return;
    ProviderContainer& state = container();
    const Collaborators c = collaborators();
    state_ = KernelState::down;
    c.setStatus(CoreStatus::disconnected);
    // Its life first: whatever waits on it finds it over when it resumes. Then the run on it,
    // without a word to the dead kernel, before any call released by its end resumes.
    endLife();
    runDetached(state.notifier(setupActionProvider)->endRun(SetupAction::RunEnd::kernelLost));
    // Only now are the calls still waiting on the dead kernel released: each finds its run over.
    c.controller.kernelEnded();
    // The kernel's own words ("core done", a panic line) are for the log; the user reads what
    // happened and what to do.
    c.log(LogLevel::warning, "kernel lost: " + message);
    if (tell)
        global().showNotifier(AppLocalizations().coreStopped());
    runDetached([](CoreController& controller) -> QCoro::Task<> {
        auto stopping = controller.shutdown(false);
        co_await std::move(stopping);
    }(c.controller));
}

} // namespace quenzit
