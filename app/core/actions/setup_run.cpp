// SetupAction's start and stop, initial status, apply pipeline and live update.
#include "common/files/atomic_file.h"
#include "common/time/run_detached.h"
#include "common/time/timer_source.h"
#include "core/actions/common_action.h"
#include "core/actions/core_action.h"
#include "core/actions/setup_action.h"
#include "core/profiles/profile_extension.h"
#include "l10n/app_localizations.h"
#include "providers/busy_holders.h"
#include "providers/global_state.h"
#include "providers/kernel_state_holders.h"
#include "providers/log_holders.h"
#include "providers/network_detection.h"
#include "providers/network_holders.h"
#include "providers/platform_holders.h"
#include "providers/profiles_holders.h"
#include "providers/proxy_state_holders.h"
#include "providers/run_state_holders.h"
#include "providers/settings_holders.h"
#include "providers/traffic_holders.h"
#include "state/holder_base.h"

#include <QByteArray>

#include <exception>

namespace quenzit {

namespace {

using namespace std::chrono_literals;

GlobalState& globalOf(const ActionHooks& services)
{
    return services.global ? *services.global : GlobalState::instance();
}

Debouncer& debouncerOf(const ActionHooks& services)
{
    return services.debouncer ? *services.debouncer : debouncer();
}

bool endsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A request that got no reply. When the kernel went away meanwhile, the crash handler has told the
// user already; otherwise the kernel is there but silent.
[[noreturn]] void throwNoAnswer(ProviderContainer& state, const std::string& detail)
{
    if (state.read(coreStatusProvider) != CoreStatus::connected)
        throw ToldError(detail + " before the kernel went away");
    throw ShownError(AppLocalizations().coreNoAnswer(), detail);
}

} // namespace

void SetupAction::log(const std::string& text) const
{
    const CoreLogSink& sink = hooks().log;
    (sink ? sink : consoleCoreLog())(LogLevel::info, text);
}

bool SetupAction::isStart() const
{
    return startTime_ && *startTime_ < container().read(stateServicesProvider).clock->now();
}

RunPhase SetupAction::phase() const
{
    return container().read(runPhaseProvider);
}

bool SetupAction::hasLoadedConfig() const
{
    return container().read(configLoadedProvider);
}

void SetupAction::setLoadedConfig(bool loaded)
{
    container().notifier(configLoadedProvider)->setState(loaded);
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

std::shared_ptr<SetupAction::Run> SetupAction::beginRun()
{
    run_ = std::make_shared<Run>();
    moveTo(RunPhase::starting);
    // Started from now on, while the profile is applied or the kernel comes up: the tray and the
    // home offer the stop, and the toggle stops this start.
    ProviderContainer& state = container();
    if (!state.read(runTimeProvider))
        state.notifier(runTimeProvider)->setState(0);
    return run_;
}

void SetupAction::endRun()
{
    std::shared_ptr<Run> run = std::exchange(run_, nullptr);
    container().notifier(runPhaseProvider)->put(RunPhase::stopped);
    if (!run)
        return;
    run->ended = true;
    for (auto& waiter : std::exchange(run->settleWaiters, {}))
        waiter.safeComplete(false);
}

QCoro::Task<> SetupAction::settled(std::shared_ptr<Run> run)
{
    while (isLive(run) && (phase() == RunPhase::starting || phase() == RunPhase::reconnecting)) {
        Completer<bool> waiter;
        run->settleWaiters.push_back(waiter);
        auto waiting = waiter.future();
        co_await std::move(waiting);
    }
}

// ---- start and stop ----------------------------------------------------------------------------

QCoro::Task<> SetupAction::updateStatus(bool isStart, bool isInit)
{
    ProviderContainer& state = container();
    if (!isStart) {
        auto stopping = handleStop();
        co_await std::move(stopping);
        controller().resetTraffic();
        state.notifier(trafficsProvider)->clear();
        state.notifier(totalTrafficProvider)->setState(Traffic {});
        state.notifier(runTimeProvider)->setState(std::nullopt);
        state.notifier(checkIpNumProvider)->add();
        co_return;
    }
    if (isInit)
        globalOf(hooks()).needInitialStatus = false;
    // A start is the user's new attempt: whatever it meets is told, also by the apply that follows
    // a start on a loaded configuration.
    lastToldFailure_.reset();
    if (std::shared_ptr<Run> run = run_) {
        if (phase() == RunPhase::starting || phase() == RunPhase::reconnecting) {
            // The run under way is this start: a second press starts no second apply or restart.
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
    if (!isInit) {
        auto core = state.notifier(coreActionProvider);
        if (!core->kernelUsable()) {
            // The restart brings the kernel up and starts this run on it.
            run->awaitsKernel = true;
            auto restarting = core->tryStartCore();
            co_await std::move(restarting);
            co_return;
        }
    }
    const bool initialised = state.read(initProvider);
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
    const std::uint64_t kernel = kernel_;
    auto starting = handleStartFor(run);
    co_await std::move(starting);
    auto establishing = establish(run, kernel);
    co_await std::move(establishing);
    applyAfterStart(run);
}

bool SetupAction::applyUnderWay() const
{
    return lastApply_ && !lastApply_->finished;
}

QCoro::Task<> SetupAction::startWithApply(std::shared_ptr<Run> run, bool isInit)
{
    if (isInit)
        globalOf(hooks()).needInitialStatus = false;
    const std::uint64_t kernel = kernel_;
    // The start handler's end, once "setupConfig" is under way.
    auto handler = std::make_shared<std::optional<Completer<bool>>>();
    std::exception_ptr failure;
    bool applyOwn = true;
    if (std::shared_ptr<ApplyRun> under = applyUnderWay() ? lastApply_ : nullptr) {
        // An apply is under way (start-up's own, a subscription's, or one queued behind them)
        // making the configuration this start would make: its outcome is this start's. Applying
        // again would run a script twice, with the user waiting and told of one failure twice.
        under->joinedBy = run;
        auto waiting = under->done.future();
        co_await std::move(waiting);
        // Ended, or carried by a kernel restart that starts it again.
        if (!isLive(run) || kernel_ != kernel)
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
            if (!isLive(run))
                return;
            *handler = Completer<bool>();
            runDetached(handleStartThen(run, **handler));
        };
        const CaughtApply caught = co_await applyProfileCaught(std::move(options), run);
        failure = caught.failure;
    }
    // An ended run's work tells nothing: a stop, the kernel's loss (told as such), or a restart
    // that carries the run and starts it again.
    if (!isLive(run) || kernel_ != kernel)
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
        auto establishing = establish(run, kernel);
        co_await std::move(establishing);
        if (failure && isLive(run))
            tellApplyFailure(failure, ApplyEnd::previousKept, true);
        co_return;
    }
    // Nothing to run on: the run ends, and whatever failed is told.
    if (*handler || startTime_) {
        auto stopping = updateStatus(false);
        co_await std::move(stopping);
    } else {
        endRun();
        container().notifier(runTimeProvider)->setState(std::nullopt);
    }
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

QCoro::Task<> SetupAction::establish(std::shared_ptr<Run> run, std::uint64_t kernel)
{
    // The pause reaction leaves a start under way alone: whatever the pause did meanwhile, the
    // listener is made to match it now, until it does.
    bool paused = false;
    for (;;) {
        if (!isLive(run) || kernel_ != kernel || !hasLoadedConfig())
            co_return;
        paused = suspendOf(container());
        if (run->listening != paused)
            break;
        run->listening = !paused;
        auto calling = paused ? controller().stopListener() : controller().startListener();
        co_await std::move(calling);
    }
    moveTo(paused ? RunPhase::paused : RunPhase::connected);
}

QCoro::Task<> SetupAction::handleStop()
{
    // Stopped from now on: the system proxy is cleared before the port closes.
    endRun();
    startTime_.reset();
    statisticsTimer_.reset();
    auto stopping = controller().stopListener();
    co_await std::move(stopping);
}

void SetupAction::leaveKernel()
{
    ++kernel_;
    kernelReady_ = false;
    setLoadedConfig(false);
    // The apply in progress is dropped at its next step; the ones behind it need not wait for
    // that, and wait for the next kernel instead.
    if (std::shared_ptr<ApplyRun> dropped = std::exchange(currentApply_, nullptr))
        dropped->done.safeComplete(true);
}

void SetupAction::kernelLost()
{
    ProviderContainer& state = container();
    endRun();
    startTime_.reset();
    statisticsTimer_.reset();
    state.notifier(trafficsProvider)->clear();
    state.notifier(totalTrafficProvider)->setState(Traffic {});
    state.notifier(runTimeProvider)->setState(std::nullopt);
    state.notifier(checkIpNumProvider)->add();
    // Last: what resumes from here finds the run ended.
    leaveKernel();
}

void SetupAction::kernelRestarting()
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
    leaveKernel();
}

void SetupAction::kernelRestarted()
{
    kernelReady_ = true;
    for (auto& waiter : std::exchange(readyWaiters_, {}))
        waiter.safeComplete(true);
}

bool SetupAction::runAwaitsKernel() const
{
    return run_ && run_->awaitsKernel;
}

QCoro::Task<> SetupAction::resumeRunAfterRestart()
{
    std::shared_ptr<Run> run = run_;
    if (!run || !run->awaitsKernel)
        co_return;
    run->awaitsKernel = false;
    auto starting = startWithApply(run, true);
    co_await std::move(starting);
}

void SetupAction::endRunAfterFailedRestart(std::exception_ptr failure)
{
    kernelLost();
    std::string detail = "unknown error";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        detail = error.what();
    } catch (...) { }
    // The kernel is gone and did not come back: told as its loss is, with the cause in the log.
    tellApplyFailure(std::make_exception_ptr(ShownError(
                         AppLocalizations().coreStopped(), "the kernel could not be restarted: " + detail)),
        ApplyEnd::plain, true);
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
    auto common = state.notifier(commonActionProvider);
    common->updateRunTime();
    runDetached(common->updateTraffic());
    const bool listen = !suspendOf(state);
    if (run)
        run->listening = listen;
    if (listen) {
        auto starting = controller().startListener();
        co_await std::move(starting);
    }
    // A stop while the listener was starting leaves nothing ticking.
    if (run ? !isLive(run) : !startTime_)
        co_return;
    statisticsTimer_.reset();
    statisticsTimer_ = time.timers->startPeriodic(kStatisticsInterval, [common] {
        common->updateRunTime();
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
    std::shared_ptr<Run> run = run_;
    // Stopped, failed or restarted within the delay: a listener started now would outlive the
    // connection it was for.
    if (!isLive(run) || phase() != RunPhase::paused)
        co_return;
    const std::uint64_t kernel = kernel_;
    ProviderContainer& state = container();
    if (suspended) {
        run->listening = false;
        auto stopping = controller().stopListener();
        co_await std::move(stopping);
        if (isLive(run))
            state.notifier(checkIpNumProvider)->add();
        co_return;
    }
    if (suspendOf(state))
        co_return;
    run->listening = true;
    auto starting = controller().startListener();
    co_await std::move(starting);
    // Connected again only now that the kernel was told to listen: the system proxy follows.
    if (isLive(run) && kernel_ == kernel && phase() == RunPhase::paused && !suspendOf(state))
        moveTo(RunPhase::connected);
}

QCoro::Task<> SetupAction::initStatus()
{
    GlobalState& global = globalOf(hooks());
    if (!global.needInitialStatus) {
        log("init status cancel");
        co_return;
    }
    log("init status");
    if (isStart() || container().read(appSettingProvider).autoRun) {
        auto starting = updateStatus(true, true);
        co_await std::move(starting);
    } else {
        auto applying = applyProfileAndTell(ApplyOptions {.force = true});
        co_await std::move(applying);
    }
}

void SetupAction::fullSetup()
{
    ProviderContainer& state = container();
    if (!state.read(initProvider))
        return;
    state.notifier(delayDataSourceProvider)->setState(Shared<DelayMap> {});
    // Another profile made current: the user's own choice, told whatever came before.
    runDetached(applyProfileAndTell(ApplyOptions {.force = true, .userAsked = true}));
    state.notifier(logsProvider)->setState(Shared(FixedList<Log>(kFullSetupListSize)));
    state.notifier(requestsProvider)->setState(Shared(FixedList<TrackerInfo>(kFullSetupListSize)));
}

void SetupAction::changeMode(Mode mode)
{
    ProviderContainer& state = container();
    state.notifier(patchClashConfigProvider)->update([mode](PatchClashConfig config) {
        config.mode = mode;
        return config;
    });
    if (mode == Mode::global) {
        groupActionsOf(state).updateCurrentGroupName("GLOBAL");
    }
    state.notifier(checkIpNumProvider)->add();
}

void SetupAction::tryCheckIp()
{
    ProviderContainer& state = container();
    const NetworkDetectionState detection = state.read(networkDetectionProvider);
    if (!detection.ipInfo && !detection.isLoading)
        state.notifier(checkIpNumProvider)->add();
}

// ---- apply -------------------------------------------------------------------------------------

QCoro::Task<> SetupAction::applyProfile(ApplyOptions options)
{
    auto applying = runApply(std::move(options), std::make_shared<ApplyRun>());
    co_await std::move(applying);
}

QCoro::Task<> SetupAction::runApply(ApplyOptions options, std::shared_ptr<ApplyRun> mine)
{
    // One at a time in the order asked, so an older, slower apply never loads over a newer one.
    std::shared_ptr<ApplyRun> previous = std::exchange(lastApply_, mine);
    const std::uint64_t request = ++applyRequests_;
    if (previous) {
        auto waiting = previous->done.future();
        co_await std::move(waiting);
    }
    // Between the kernel's loss or a restart's start and the restart's end, a request would wait
    // for the next kernel and reach it before it is initialised: the apply waits for it instead.
    while (!kernelReady_ && !(mine->owner && mine->owner->ended)) {
        Completer<bool> ready;
        readyWaiters_.push_back(ready);
        auto waiting = ready.future();
        co_await std::move(waiting);
    }
    mine->kernel = kernel_;
    // A start that ended while its apply waited for a kernel: nothing of it reaches the new one.
    mine->dropped = mine->owner && mine->owner->ended && !kernelReady_;
    currentApply_ = mine;
    // The current profile may change while this apply runs. When nothing was asked after it, the
    // change's own apply may have been dropped (before start-up ends only the start-up apply
    // runs), so the latest profile is applied here, once this one is through.
    const auto currentId = [this] {
        const std::optional<Profile> profile = currentProfileOf(container());
        return profile ? std::optional<std::int64_t>(profile->id) : std::nullopt;
    };
    const ApplyOptions followUp {options.force, {}, options.silence, options.userAsked};
    std::optional<std::int64_t> applied = currentId();
    std::exception_ptr failure;
    for (ApplyOptions next = std::move(options);; next = followUp) {
        failure = nullptr;
        try {
            auto applying = setupConfig(std::move(next), mine);
            co_await std::move(applying);
        } catch (...) {
            failure = std::current_exception();
        }
        if (isDropped(*mine) || applyRequests_ != request || currentId() == applied)
            break;
        applied = currentId();
        log("setup again for the profile made current meanwhile");
    }
    mine->failure = failure;
    mine->finished = true;
    // Decided before the joined start resumes: it may end its run on this failure at once.
    mine->tookOver = mine->joinedBy && isLive(mine->joinedBy) && mine->kernel == kernel_;
    if (currentApply_ == mine)
        currentApply_.reset();
    mine->done.safeComplete(true);
    if (failure)
        std::rethrow_exception(failure);
}

bool SetupAction::isDropped(const ApplyRun& apply) const
{
    // A stopped start's apply still loads its configuration on the kernel it began on (the kernel
    // then holds the current profile); it never reaches another.
    return apply.dropped || apply.kernel != kernel_;
}

void SetupAction::checkStillWanted(const ApplyRun& apply) const
{
    if (isDropped(apply))
        throw ToldError("dropped: the kernel it was for went away or restarted");
}

QCoro::Task<> SetupAction::setupConfig(ApplyOptions options, std::shared_ptr<ApplyRun> mine)
{
    ProviderContainer& state = container();
    const ActionHooks& s = hooks();
    checkStillWanted(*mine);
    std::optional<Profile> profile = currentProfileOf(state);
    if (profile && s.profileFiles) {
        auto checking = s.profileFiles->checkAndUpdateAndCopy(*profile);
        if (std::optional<Profile> updated = co_await std::move(checking)) {
            state.notifier(profilesProvider)->put(*updated);
            profile = std::move(updated);
        }
        checkStillWanted(*mine);
    }
    const std::optional<std::int64_t> profileId
        = profile ? std::optional<std::int64_t>(profile->id) : std::nullopt;
    log("setup ===> " + (profileId ? std::to_string(*profileId) : std::string("null")));

    const PatchClashConfig patch = state.read(patchClashConfigProvider);
    auto asking = requestAdmin(patch.tun.enable);
    const std::optional<bool> tun = co_await std::move(asking);
    if (!tun) {
        mine->restarting = true;
        co_return;
    }
    checkStillWanted(*mine);

    GlobalState& global = globalOf(s);
    GenerationSettings settings = GenerationSettings::of(state.read(configProvider), global.ua());
    settings.patchClashConfig = patch;
    settings.patchClashConfig.tun.enable = *tun;

    auto reading = setupStateOf(state, profileId);
    SetupState setup = co_await std::move(reading);
    checkStillWanted(*mine);
    auto generating = getProfile(std::move(settings), std::move(setup));
    ProfileText generated = co_await std::move(generating);
    // The script may have run for seconds: the kernel that parsed the profile may be gone.
    checkStillWanted(*mine);
    if (global.lastConfigDigest == generated.b && !options.force)
        co_return;

    // The loading indicator stays on for the load, and for its minimum time, also when it fails;
    // the failure goes to the caller, which tells the user what failed.
    const bool indicate = !options.silence;
    if (indicate)
        state.notifier(loadingProvider(LoadingTag::proxies))->start();
    std::exception_ptr failure;
    try {
        auto loading = loadConfig(std::move(generated.a), std::move(generated.b), std::move(options), *mine);
        co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (indicate)
        state.notifier(loadingProvider(LoadingTag::proxies))->stop();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> SetupAction::loadConfig(
    std::string text, std::string digest, ApplyOptions options, const ApplyRun& mine)
{
    const ActionHooks& s = hooks();
    CoreController& kernel = controller();
    const Generation g = generation();
    // The file carries the controller's secret: owner-only, and never half written.
    replaceFileAtomically(g.paths->configFilePath(), QByteArray::fromStdString(text), true);
    auto sending = kernel.setupConfig(setupParams(), std::move(options.preloadInvoke));
    const std::optional<std::string> reply = co_await std::move(sending);
    // Taken by a kernel that has gone since: nothing of it stands.
    checkStillWanted(mine);
    if (!reply)
        throwNoAnswer(container(), "the kernel did not answer the configuration request");
    if (!reply->empty() && !endsWith(*reply, kEmptySuffix))
        throw ConfigRefusedError(*reply);
    // Kept only once the kernel took it, so a refused or lost load is tried again.
    globalOf(s).lastConfigDigest = std::move(digest);
    setLoadedConfig(true);
    ProviderContainer& state = container();
    // A start under way asks for the IP check once it connects: asked now, it would go direct
    // while nothing listens yet.
    const RunPhase now = phase();
    if (now != RunPhase::starting && now != RunPhase::reconnecting)
        state.notifier(checkIpNumProvider)->add();
    auto updating = groupActionsOf(state).updateGroups();
    co_await std::move(updating);
    auto syncing = state.notifier(providersProvider)->syncProviders();
    co_await std::move(syncing);
}

SetupParams SetupAction::setupParams() const
{
    SetupParams params;
    params.selectedMap = container().read(selectedMapProvider);
    params.testUrl = container().read(appSettingProvider).testUrl;
    return params;
}

void SetupAction::applyAfterStart(std::shared_ptr<Run> run)
{
    // The run's own: when the kernel goes with the run before it is through, it goes nowhere.
    debouncerOf(hooks()).call(FunctionTag::applyProfile,
        [this, run] { runDetached(applyAndTell(ApplyOptions {.force = true, .silence = true}, run)); });
}

void SetupAction::applyProfileDebounce(bool force, bool silence)
{
    debouncerOf(hooks()).call(FunctionTag::applyProfile, [this, force, silence] {
        runDetached(applyProfileAndTell(ApplyOptions {.force = force, .silence = silence}));
    });
}

QCoro::Task<SetupAction::CaughtApply> SetupAction::applyProfileCaught(
    ApplyOptions options, std::shared_ptr<Run> owner)
{
    auto mine = std::make_shared<ApplyRun>();
    mine->owner = std::move(owner);
    std::exception_ptr failure;
    try {
        auto applying = runApply(std::move(options), mine);
        co_await std::move(applying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        lastToldFailure_.reset();
    co_return CaughtApply {failure, mine->tookOver};
}

QCoro::Task<> SetupAction::applyProfileAndTell(ApplyOptions options)
{
    auto applying = applyAndTell(std::move(options), nullptr);
    co_await std::move(applying);
}

QCoro::Task<> SetupAction::applyAndTell(ApplyOptions options, std::shared_ptr<Run> owner)
{
    const bool userAsked = options.userAsked;
    const CaughtApply caught = co_await applyProfileCaught(std::move(options), std::move(owner));
    // A start that joined this apply tells its failure, as the end of that start.
    if (caught.failure && !caught.joined)
        tellApplyFailure(
            caught.failure, hasLoadedConfig() ? ApplyEnd::previousKept : ApplyEnd::plain, userAsked);
}

void SetupAction::tellApplyFailure(std::exception_ptr error, ApplyEnd end, bool userAsked)
{
    const ApplyFailure failure = describeApplyFailure(std::move(error));
    const CoreLogSink& sink = hooks().log;
    (sink ? sink : consoleCoreLog())(LogLevel::warning, "apply failed ===> " + failure.logged);
    if (failure.told)
        return;
    // What failed, not the sentence around it: "Not connected. X" and, a moment later, "X" from
    // the apply after a download are one failure to the user.
    if (!userAsked && lastToldFailure_ == failure.reason)
        return;
    lastToldFailure_ = failure.reason;
    globalOf(hooks()).showNotifier(applyFailureMessage(failure, end));
}

void SetupAction::autoApplyProfile()
{
    const ActionHooks& s = hooks();
    auto apply = [this] { runDetached(applyProfileAndTell(ApplyOptions {.userAsked = true})); };
    if (s.afterFrame) {
        s.afterFrame(std::move(apply));
    } else {
        container().read(stateServicesProvider).timers->runAfter(0ms, std::move(apply));
    }
}

QCoro::Task<std::string> SetupAction::getProfileWithId(std::optional<std::int64_t> profileId)
{
    const ActionHooks& s = hooks();
    GlobalState& global = globalOf(s);
    std::string failure;
    try {
        auto reading = setupStateOf(container(), profileId);
        SetupState setup = co_await std::move(reading);
        auto generating
            = getProfile(GenerationSettings::of(container().read(configProvider), global.ua()), setup);
        ProfileText generated = co_await std::move(generating);
        co_return std::move(generated.a);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    global.showNotifier(QString::fromStdString(failure));
    co_return std::string();
}

void SetupAction::updateConfigDebounce()
{
    debouncerOf(hooks()).call(FunctionTag::updateConfig, [this] {
        auto guarded = globalOf(hooks()).safeRun([this] { return updateConfig(); });
        runDetached(std::move(guarded));
    });
}

QCoro::Task<> SetupAction::updateConfig()
{
    UpdateParams params = updateParamsOf(container());
    auto asking = requestAdmin(params.tun.enable);
    const std::optional<bool> tun = co_await std::move(asking);
    if (!tun)
        co_return;
    params.tun.enable = *tun;
    auto sending = controller().updateConfig(params);
    const std::optional<std::string> reply = co_await std::move(sending);
    if (!reply)
        throwNoAnswer(container(), "the kernel did not answer the settings update");
    if (!reply->empty())
        throw CoreError(*reply);
}

QCoro::Task<std::optional<bool>> SetupAction::requestAdmin(bool tun)
{
    ProviderContainer& state = container();
    bool wanted = tun;
    if (tun && !state.read(realTunEnableProvider)) {
        const auto& authorize = hooks().authorizeCore;
        AuthorizeCode code = AuthorizeCode::none;
        if (authorize) {
            auto asking = authorize();
            code = co_await std::move(asking);
        }
        if (code == AuthorizeCode::success) {
            // The helper service was just installed: the restart starts the kernel through it and
            // applies again. Not awaited, as that apply waits for this one to end.
            runDetached(state.notifier(coreActionProvider)->restartCore());
            co_return std::nullopt;
        }
        if (code == AuthorizeCode::error)
            wanted = false;
    }
    state.notifier(realTunEnableProvider)->setState(wanted);
    co_return wanted;
}

} // namespace quenzit
