// SetupAction's run of proxying: its phase and its end, start and stop, the start handler, the
// on-demand pause and the initial status. The applies it starts or joins are in setup_apply.cpp;
// the kernel's life is CoreAction's.
#include "common/time/run_detached.h"
#include "common/time/timer_source.h"
#include "core/actions/common_action.h"
#include "core/actions/core_action.h"
#include "core/actions/setup_action.h"
#include "l10n/app_localizations.h"
#include "providers/global_state.h"
#include "providers/kernel_state_holders.h"
#include "providers/network_detection.h"
#include "providers/network_holders.h"
#include "providers/run_state_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"
#include "providers/traffic_holders.h"
#include "state/holder_base.h"

#include <chrono>
#include <exception>

namespace quenzit {

RunPhase SetupAction::phase() const
{
    return container().read(runPhaseProvider);
}

CoreAction& SetupAction::core() const
{
    return *container().notifier(coreActionProvider);
}

SetupAction::RunWork SetupAction::workFor(std::shared_ptr<Run> run) const
{
    return RunWork {std::move(run), core().kernelLife()};
}

bool SetupAction::goesOn(const RunWork& work) const
{
    const bool runLasts = !work.run || (run_ == work.run && !work.run->ended.isCancelled());
    return runLasts && !work.kernel.isCancelled();
}

void SetupAction::stopUnlessGoesOn(const RunWork& work) const
{
    if (!goesOn(work))
        throw ToldError("dropped: the kernel it was for went away or restarted");
}

void SetupAction::moveTo(RunPhase next)
{
    ProviderContainer& state = container();
    const auto holder = state.notifier(runPhaseProvider);
    const RunPhase from = holder->state();
    if (from == next)
        return;
    if (!isRunPhaseMove(from, next)) {
        // A move the table has no row for is a fault of this class; the phase stays true to the
        // last legal move rather than showing something that is not.
        log("run phase: no move from " + std::string(enumName(from)) + " to " + std::string(enumName(next)));
        return;
    }
    holder->put(next);
    if (next != RunPhase::starting && next != RunPhase::reconnecting && run_) {
        for (auto& waiter : std::exchange(run_->settleWaiters, {}))
            waiter.safeComplete(true);
    }
    // A connection asks for the IP check now, through the proxy, however late the listener
    // answered.
    if (next == RunPhase::connected)
        state.notifier(checkIpNumProvider)->add();
}

void SetupAction::logListenerAfterEnd() const
{
    // The kernel's answer, or its release by the kernel's end or the exit, came after the run
    // ended: nothing routes through it.
    log("listener request ended after its run: nothing routed");
}

void SetupAction::writeRunTime()
{
    ProviderContainer& state = container();
    std::optional<std::int64_t> runTime;
    if (run_) {
        runTime = 0;
        if (startTime_) {
            const auto since = state.read(stateServicesProvider).clock->now() - *startTime_;
            runTime = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
        }
    }
    state.notifier(runTimeProvider)->setState(runTime);
}

std::shared_ptr<SetupAction::Run> SetupAction::beginRun()
{
    run_ = std::make_shared<Run>();
    // Started from now on, while the profile is applied or the kernel comes up: the tray and the
    // home offer the stop, and the toggle stops this start.
    moveTo(RunPhase::starting);
    writeRunTime();
    return run_;
}

void SetupAction::cutRun()
{
    std::shared_ptr<Run> run = std::exchange(run_, nullptr);
    // Cancelled before anything else moves: whatever of the run resumes from here on, a call
    // released by the kernel's end among them, finds it over.
    if (run)
        run->ended.cancel();
    startTime_.reset();
    statisticsTimer_.reset();
    container().notifier(runPhaseProvider)->put(RunPhase::stopped);
    writeRunTime();
    if (!run)
        return;
    for (auto& waiter : std::exchange(run->settleWaiters, {}))
        waiter.safeComplete(false);
}

QCoro::Task<> SetupAction::settled(std::shared_ptr<Run> run)
{
    while (run && goesOn(onAnyKernel(run))
        && (phase() == RunPhase::starting || phase() == RunPhase::reconnecting)) {
        Completer<bool> waiter;
        run->settleWaiters.push_back(waiter);
        auto waiting = waiter.future();
        co_await std::move(waiting);
    }
}

// ---- start and stop ----------------------------------------------------------------------------

QCoro::Task<> SetupAction::updateStatus(bool isStart, bool isInit)
{
    if (!isStart) {
        auto stopping = endRun(RunEnd::stop);
        co_await std::move(stopping);
        co_return;
    }
    if (closing_)
        co_return;
    if (isInit)
        global().needInitialStatus = false;
    // A start is the user's new attempt: whatever it meets is told, also by the apply that follows
    // a start on a loaded configuration.
    lastToldFailure_.reset();
    if (std::shared_ptr<Run> run = run_) {
        if (phase() == RunPhase::starting || phase() == RunPhase::reconnecting) {
            // The run under way is this start: a second press starts no second apply or bring-up.
            auto waiting = settled(run);
            co_await std::move(waiting);
            co_return;
        }
        // Started already: the start time stays, one timer stays armed, and the configuration is
        // applied again unless an apply under way is about to load it.
        if (applyUnderWay()) {
            auto joining = startWithApply(run, false);
            co_await std::move(joining);
            co_return;
        }
        auto starting = startOnLoaded(run);
        co_await std::move(starting);
        co_return;
    }
    std::shared_ptr<Run> run = beginRun();
    if (!core().kernelUp()) {
        // The one path of every start on a kernel that is not up: the bring-up under way, or a
        // new one, starts this run on the kernel once it is up, or ends it when it fails.
        run->awaitsKernel = true;
        auto bringing = core().tryStartCore();
        co_await std::move(bringing);
        auto waiting = settled(run);
        co_await std::move(waiting);
        co_return;
    }
    const bool initialised = container().read(initProvider);
    if (!isInit && initialised && hasLoadedConfig() && !applyUnderWay()) {
        auto starting = startOnLoaded(run);
        co_await std::move(starting);
        co_return;
    }
    // Nothing to route by yet, or an apply about to load a new configuration: listening now would
    // carry traffic on no configuration, or on the one being replaced. Before start-up has ended
    // this is start-up's own start, asked early, and start-up's initial status then has nothing
    // left to do.
    auto starting = startWithApply(run, isInit || !initialised);
    co_await std::move(starting);
}

QCoro::Task<> SetupAction::startOnLoaded(std::shared_ptr<Run> run)
{
    const RunWork work = workFor(run);
    auto starting = handleStartFor(run);
    co_await std::move(starting);
    auto establishing = establish(work);
    co_await std::move(establishing);
    if (goesOn(work))
        applyAfterStart(run);
}

QCoro::Task<> SetupAction::startWithApply(std::shared_ptr<Run> run, bool isInit)
{
    if (isInit)
        global().needInitialStatus = false;
    const RunWork work = workFor(run);
    // The start handler's end, once "setupConfig" is under way.
    auto handler = std::make_shared<std::optional<Completer<bool>>>();
    std::exception_ptr failure;
    bool applyOwn = true;
    if (std::shared_ptr<ApplyRun> under = applyUnderWay()) {
        // An apply is under way (start-up's own, a subscription's, a restart's) making the
        // configuration this start would make: its outcome is this start's. Applying again would
        // run a script twice, with the user waiting and told of one failure twice.
        under->joinedBy = run;
        auto waiting = under->done.future();
        co_await std::move(waiting);
        // Ended, or carried by a kernel restart that starts it again.
        if (!goesOn(work))
            co_return;
        failure = under->failure;
        // It found nothing to load (the configuration unchanged, on a kernel that has none):
        // this start loads its own.
        applyOwn = !failure && !under->restarting && !hasLoadedConfig();
    }
    if (applyOwn) {
        ApplyOptions options;
        options.force = true;
        options.userAsked = true;
        options.preloadInvoke = [this, run, handler] {
            if (!goesOn(onAnyKernel(run)))
                return;
            *handler = Completer<bool>();
            runDetached(handleStartThen(run, **handler));
        };
        const CaughtApply caught = co_await applyProfileCaught(std::move(options), run);
        failure = caught.failure;
    }
    // An ended run's work tells nothing: a stop, the kernel's loss (told as such), the exit, or a
    // restart that carries the run and starts it again.
    if (!goesOn(work))
        co_return;
    // Loaded, or an earlier configuration kept: the start goes on with what the kernel holds.
    if (hasLoadedConfig()) {
        if (*handler) {
            auto handling = (*handler)->future();
            co_await std::move(handling);
        } else {
            auto starting = handleStartFor(run);
            co_await std::move(starting);
        }
        auto establishing = establish(work);
        co_await std::move(establishing);
        if (failure && goesOn(work))
            tellApplyFailure(failure, ApplyEnd::previousKept, true);
        co_return;
    }
    // Nothing to run on: the run ends (its listener stopped when it was asked for one), and
    // whatever failed is told.
    auto ending = endRun(RunEnd::startFailed);
    co_await std::move(ending);
    if (failure)
        tellApplyFailure(failure, ApplyEnd::notConnected, true);
}

QCoro::Task<> SetupAction::handleStartThen(std::shared_ptr<Run> run, Completer<bool> done)
{
    try {
        auto starting = handleStartFor(std::move(run));
        co_await std::move(starting);
    } catch (...) {
        done.complete(false);
        throw;
    }
    done.complete(true);
}

QCoro::Task<> SetupAction::establish(RunWork work)
{
    // The pause reaction leaves a start under way alone: whatever the pause did meanwhile, the
    // listener is made to match it now, until it does.
    bool paused = false;
    for (;;) {
        if (!goesOn(work) || !hasLoadedConfig())
            co_return;
        paused = suspendOf(container());
        if (work.run->listening != paused)
            break;
        work.run->listening = !paused;
        auto calling = paused ? controller().stopListener() : controller().startListener();
        co_await std::move(calling);
        if (!goesOn(work)) {
            logListenerAfterEnd();
            co_return;
        }
    }
    moveTo(paused ? RunPhase::paused : RunPhase::connected);
}

QCoro::Task<> SetupAction::endRun(RunEnd reason)
{
    ProviderContainer& state = container();
    CoreAction& kernel = core();
    const bool kernelUp = kernel.kernelUp();
    const std::shared_ptr<Run> run = run_;
    // A failed start asked the kernel to listen only once its handler ran.
    const bool askedToListen = run && (run->listening || startTime_);
    if (reason == RunEnd::exit || reason == RunEnd::clearData)
        closing_ = true;
    // Stopped from now on, before anything is awaited: the system proxy is cleared before the
    // port closes, and whatever of the run resumes from here on finds it over.
    cutRun();
    // A bring-up that only this run wanted goes with it; the app's end takes any.
    if (closing_ || (run && (reason == RunEnd::stop || reason == RunEnd::signOut)))
        kernel.abandonBringUp(closing_);
    if (reason == RunEnd::kernelLost)
        dropKernelWork();
    if (closing_)
        co_return;
    state.notifier(trafficsProvider)->clear();
    state.notifier(totalTrafficProvider)->setState(Traffic {});
    state.notifier(checkIpNumProvider)->add();
    // Only a kernel that is up takes the stop: one being brought up gets nothing before its
    // initialisation, and the run it would have started is over now.
    const bool toKernel = kernelUp
        && (reason == RunEnd::stop || reason == RunEnd::signOut
            || (reason == RunEnd::startFailed && askedToListen));
    if (!toKernel)
        co_return;
    CoreController& controller = this->controller();
    auto stopping = controller.stopListener();
    co_await std::move(stopping);
    controller.resetTraffic();
}

QCoro::Task<> SetupAction::handleStop()
{
    auto stopping = endRun(RunEnd::stop);
    co_await std::move(stopping);
}

void SetupAction::kernelComingUp()
{
    if (run_) {
        run_->listening = false;
        run_->awaitsKernel = true;
        switch (phase()) {
        case RunPhase::connected:
            moveTo(RunPhase::reconnecting);
            break;
        case RunPhase::paused:
            moveTo(RunPhase::starting);
            break;
        default:
            break;
        }
    }
    dropKernelWork();
}

std::optional<Completer<bool>> SetupAction::kernelCameUp()
{
    std::shared_ptr<Run> run = run_;
    if (!run || !run->awaitsKernel)
        return std::nullopt;
    run->awaitsKernel = false;
    Completer<bool> started;
    runDetached([](SetupAction* self, std::shared_ptr<Run> run, Completer<bool> started) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            auto starting = self->startWithApply(std::move(run), true);
            co_await std::move(starting);
        } catch (...) {
            failure = std::current_exception();
        }
        started.safeComplete(true);
        if (failure)
            std::rethrow_exception(failure);
    }(this, run, started));
    return started;
}

QCoro::Task<> SetupAction::handleStart()
{
    auto starting = handleStartFor(run_);
    co_await std::move(starting);
}

QCoro::Task<> SetupAction::handleStartFor(std::shared_ptr<Run> run)
{
    ProviderContainer& state = container();
    const StateServices time = state.read(stateServicesProvider);
    if (!startTime_)
        startTime_ = time.clock->now();
    writeRunTime();
    auto common = state.notifier(commonActionProvider);
    runDetached(common->updateTraffic());
    const bool listen = !suspendOf(state);
    if (run)
        run->listening = listen;
    if (listen) {
        auto starting = controller().startListener();
        co_await std::move(starting);
    }
    // A stop while the listener was starting leaves nothing ticking.
    if (run ? !goesOn(onAnyKernel(run)) : !run_) {
        if (listen)
            logListenerAfterEnd();
        co_return;
    }
    statisticsTimer_.reset();
    statisticsTimer_ = time.timers->startPeriodic(kStatisticsInterval, [this, common] {
        writeRunTime();
        // Not awaited: slow replies may overlap.
        runDetached(common->updateTraffic());
    });
}

bool SetupAction::suspendChanged(bool suspended)
{
    const RunPhase now = phase();
    if (suspended && now == RunPhase::connected)
        moveTo(RunPhase::paused);
    else if (suspended && now == RunPhase::reconnecting)
        moveTo(RunPhase::starting);
    // A start under way makes the listener match the pause itself when it connects.
    return isConnectedPhase(now);
}

QCoro::Task<> SetupAction::settlePause(bool suspended)
{
    // Stopped, failed or restarted within the delay: a listener started now would outlive the
    // connection it was for.
    if (!run_ || !goesOn(onAnyKernel(run_)) || phase() != RunPhase::paused)
        co_return;
    const RunWork work = workFor(run_);
    ProviderContainer& state = container();
    if (suspended) {
        work.run->listening = false;
        auto stopping = controller().stopListener();
        co_await std::move(stopping);
        if (goesOn(work))
            state.notifier(checkIpNumProvider)->add();
        co_return;
    }
    if (suspendOf(state))
        co_return;
    work.run->listening = true;
    auto starting = controller().startListener();
    co_await std::move(starting);
    if (!goesOn(work)) {
        logListenerAfterEnd();
        co_return;
    }
    // Connected again only now that the kernel was told to listen: the system proxy follows.
    if (phase() == RunPhase::paused && !suspendOf(state))
        moveTo(RunPhase::connected);
}

QCoro::Task<> SetupAction::initStatus()
{
    if (!global().needInitialStatus) {
        log("init status cancel");
        co_return;
    }
    log("init status");
    if (isStartedPhase(phase()) || container().read(appSettingProvider).autoRun) {
        auto starting = updateStatus(true, true);
        co_await std::move(starting);
    } else {
        auto applying = applyProfileAndTell(ApplyOptions {.force = true});
        co_await std::move(applying);
    }
}

} // namespace quenzit
