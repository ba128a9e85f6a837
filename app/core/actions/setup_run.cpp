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

bool SetupAction::hasLoadedConfig() const
{
    return container().read(configLoadedProvider);
}

void SetupAction::forgetLoadedConfig()
{
    setLoadedConfig(false);
}

void SetupAction::setLoadedConfig(bool loaded)
{
    container().notifier(configLoadedProvider)->setState(loaded);
}

void SetupAction::setConnected(bool connected)
{
    ProviderContainer& state = container();
    // Connected first: a restart's carried session never drops the system proxy on the way.
    state.notifier(sessionConnectedProvider)->setState(connected);
    state.notifier(restartCarryProvider)->setState(false);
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
    if (isInit) {
        auto starting = startWithApply(true);
        co_await std::move(starting);
        co_return;
    }
    // A start is the user's new attempt: whatever it meets is told, also by the apply that follows
    // a start on a loaded configuration.
    lastToldFailure_.reset();
    auto core = state.notifier(coreActionProvider);
    auto trying = core->tryStartCore();
    if (co_await std::move(trying))
        co_return; // the restart started it
    const bool initialised = state.read(initProvider);
    if (!initialised || !hasLoadedConfig()) {
        // Nothing to route by yet: listening now would carry traffic on no configuration. Before
        // start-up has ended this is start-up's own start, asked early: the user pressed Start,
        // and start-up's initial status then has nothing left to do; when its apply is already
        // under way, the start takes that apply's outcome.
        auto starting = startWithApply(!initialised);
        co_await std::move(starting);
        co_return;
    }
    const std::uint64_t stops = stops_;
    auto starting = handleStart();
    co_await std::move(starting);
    auto establishing = establish(stops);
    co_await std::move(establishing);
    applyProfileDebounce(true, true);
}

QCoro::Task<> SetupAction::startWithApply(bool isInit)
{
    ProviderContainer& state = container();
    if (isInit)
        globalOf(hooks()).needInitialStatus = false;
    const std::uint64_t stops = stops_;
    // Started from now on while the profile is applied (for as long as a script runs): the tray
    // and the home offer the stop, and the toggle stops this start. It is a connection only once
    // the kernel listens on a configuration it accepted, so a profile that cannot be made into
    // one, or one the kernel refuses, never sets the system proxy.
    if (!state.read(runTimeProvider))
        state.notifier(runTimeProvider)->setState(0);
    // The start handler's end, once "setupConfig" is under way.
    auto handler = std::make_shared<std::optional<Completer<bool>>>();
    std::exception_ptr failure;
    // A start asked after this one took the same apply's outcome: it tells the failure.
    bool joinedLater = false;
    // The apply ended for a kernel restart, whose own start carries this one through.
    bool restarting = false;
    bool applyOwn = true;
    if (std::shared_ptr<ApplyRun> running = runningApply_) {
        // An apply is under way (start-up's own, say) making the configuration this start would
        // make: its outcome is this start's. Applying again would run a script twice, with the
        // user waiting and told of one failure twice.
        const int turn = ++running->joiners;
        auto waiting = running->done.future();
        co_await std::move(waiting);
        failure = running->failure;
        joinedLater = running->joiners != turn;
        restarting = running->restarting;
        // It found nothing to load (the configuration unchanged, on a kernel that has none):
        // this start loads its own.
        applyOwn = !failure && !restarting && !hasLoadedConfig() && stops_ == stops;
    }
    if (applyOwn) {
        ApplyOptions options;
        options.force = true;
        options.userAsked = true;
        options.preloadInvoke = [this, stops, handler] {
            // A stop asked after this start wins.
            if (stops_ != stops)
                return;
            *handler = Completer<bool>();
            runDetached(handleStartThen(**handler));
        };
        const CaughtApply caught = co_await applyProfileCaught(std::move(options));
        failure = caught.failure;
        joinedLater = caught.joined;
        restarting = caught.restarting;
    }
    if (stops_ != stops) {
        // Stopped meanwhile: there is no start to undo, only the failure to tell.
        if (failure && !joinedLater)
            tellApplyFailure(failure, hasLoadedConfig() ? ApplyEnd::previousKept : ApplyEnd::plain, true);
        co_return;
    }
    // The helper service was just installed: the kernel's restart carries this start through.
    if (restarting && !failure)
        co_return;
    // Loaded, or an earlier configuration kept: the start goes on with what the kernel holds.
    if (hasLoadedConfig()) {
        if (*handler) {
            auto handling = (*handler)->future();
            co_await std::move(handling);
        } else {
            auto starting = handleStart();
            co_await std::move(starting);
        }
        auto establishing = establish(stops);
        co_await std::move(establishing);
        if (failure)
            tellApplyFailure(failure, ApplyEnd::previousKept, true);
        co_return;
    }
    // Nothing to run on: the start is undone, and whatever failed is told.
    if (*handler || startTime_) {
        auto stopping = updateStatus(false);
        co_await std::move(stopping);
    } else {
        setConnected(false);
        state.notifier(runTimeProvider)->setState(std::nullopt);
    }
    if (failure)
        tellApplyFailure(failure, ApplyEnd::notConnected, true);
}

QCoro::Task<> SetupAction::handleStartThen(Completer<bool> done)
{
    try {
        auto starting = handleStart();
        co_await std::move(starting);
    } catch (...) {
        done.complete(false);
        throw;
    }
    done.complete(true);
}

QCoro::Task<> SetupAction::establish(std::uint64_t stops)
{
    ProviderContainer& state = container();
    // The pause reaction leaves a start under way alone: whatever the pause did meanwhile, the
    // listener is made to match it now, until it does.
    for (;;) {
        if (stops_ != stops || !hasLoadedConfig())
            co_return;
        const bool paused = suspendOf(state);
        if (listening_ != paused)
            break;
        listening_ = !paused;
        auto calling = paused ? controller().stopListener() : controller().startListener();
        co_await std::move(calling);
    }
    setConnected(true);
}

QCoro::Task<> SetupAction::handleStop()
{
    // Not connected from now on: the system proxy is cleared before the port closes.
    setConnected(false);
    startTime_.reset();
    statisticsTimer_.reset();
    ++stops_;
    listening_ = false;
    auto stopping = controller().stopListener();
    co_await std::move(stopping);
}

void SetupAction::endRunAfterCoreLoss()
{
    setLoadedConfig(false);
    setConnected(false);
    startTime_.reset();
    statisticsTimer_.reset();
    ++stops_;
    listening_ = false;
    ProviderContainer& state = container();
    state.notifier(trafficsProvider)->clear();
    state.notifier(totalTrafficProvider)->setState(Traffic {});
    state.notifier(runTimeProvider)->setState(std::nullopt);
    state.notifier(checkIpNumProvider)->add();
}

void SetupAction::carryThroughRestart()
{
    ProviderContainer& state = container();
    if (state.read(isConnectedProvider))
        state.notifier(restartCarryProvider)->setState(true);
    state.notifier(sessionConnectedProvider)->setState(false);
    listening_ = false;
}

void SetupAction::endRunAfterFailedRestart(std::exception_ptr failure)
{
    endRunAfterCoreLoss();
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
    ProviderContainer& state = container();
    const StateServices time = state.read(stateServicesProvider);
    if (!startTime_)
        startTime_ = time.clock->now();
    auto common = state.notifier(commonActionProvider);
    common->updateRunTime();
    runDetached(common->updateTraffic());
    const std::uint64_t stops = stops_;
    listening_ = !suspendOf(state);
    if (listening_) {
        auto starting = controller().startListener();
        co_await std::move(starting);
    }
    // A stop while the listener was starting leaves nothing ticking.
    if (stops_ != stops)
        co_return;
    statisticsTimer_.reset();
    statisticsTimer_ = time.timers->startPeriodic(kStatisticsInterval, [common] {
        common->updateRunTime();
        // Not awaited: slow replies may overlap.
        runDetached(common->updateTraffic());
    });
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
    runningApply_ = mine;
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
            auto applying = setupConfig(std::move(next));
            co_await std::move(applying);
        } catch (...) {
            failure = std::current_exception();
        }
        if (applyRequests_ != request || currentId() == applied)
            break;
        applied = currentId();
        log("setup again for the profile made current meanwhile");
    }
    mine->failure = failure;
    if (runningApply_ == mine)
        runningApply_.reset();
    mine->done.complete(true);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> SetupAction::setupConfig(ApplyOptions options)
{
    ProviderContainer& state = container();
    const ActionHooks& s = hooks();
    std::optional<Profile> profile = currentProfileOf(state);
    if (profile && s.profileFiles) {
        auto checking = s.profileFiles->checkAndUpdateAndCopy(*profile);
        if (std::optional<Profile> updated = co_await std::move(checking)) {
            state.notifier(profilesProvider)->put(*updated);
            profile = std::move(updated);
        }
    }
    const std::optional<std::int64_t> profileId
        = profile ? std::optional<std::int64_t>(profile->id) : std::nullopt;
    log("setup ===> " + (profileId ? std::to_string(*profileId) : std::string("null")));

    const PatchClashConfig patch = state.read(patchClashConfigProvider);
    auto asking = requestAdmin(patch.tun.enable);
    const std::optional<bool> tun = co_await std::move(asking);
    if (!tun) {
        if (runningApply_)
            runningApply_->restarting = true;
        co_return;
    }

    GlobalState& global = globalOf(s);
    GenerationSettings settings = GenerationSettings::of(state.read(configProvider), global.ua());
    settings.patchClashConfig = patch;
    settings.patchClashConfig.tun.enable = *tun;

    auto reading = setupStateOf(state, profileId);
    SetupState setup = co_await std::move(reading);
    auto generating = getProfile(std::move(settings), std::move(setup));
    ProfileText generated = co_await std::move(generating);
    if (global.lastConfigDigest == generated.b && !options.force)
        co_return;

    // The loading indicator stays on for the load, and for its minimum time, also when it fails;
    // the failure goes to the caller, which tells the user what failed.
    const bool indicate = !options.silence;
    if (indicate)
        state.notifier(loadingProvider(LoadingTag::proxies))->start();
    std::exception_ptr failure;
    try {
        auto loading = loadConfig(std::move(generated.a), std::move(generated.b), std::move(options));
        co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (indicate)
        state.notifier(loadingProvider(LoadingTag::proxies))->stop();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> SetupAction::loadConfig(std::string text, std::string digest, ApplyOptions options)
{
    const ActionHooks& s = hooks();
    CoreController& kernel = controller();
    const Generation g = generation();
    // The file carries the controller's secret: owner-only, and never half written.
    replaceFileAtomically(g.paths->configFilePath(), QByteArray::fromStdString(text), true);
    auto sending = kernel.setupConfig(setupParams(), std::move(options.preloadInvoke));
    const std::optional<std::string> reply = co_await std::move(sending);
    if (!reply)
        throwNoAnswer(container(), "the kernel did not answer the configuration request");
    if (!reply->empty() && !endsWith(*reply, kEmptySuffix))
        throw ConfigRefusedError(*reply);
    // Kept only once the kernel took it, so a refused or lost load is tried again.
    globalOf(s).lastConfigDigest = std::move(digest);
    setLoadedConfig(true);
    ProviderContainer& state = container();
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

void SetupAction::applyProfileDebounce(bool force, bool silence)
{
    debouncerOf(hooks()).call(FunctionTag::applyProfile, [this, force, silence] {
        runDetached(applyProfileAndTell(ApplyOptions {.force = force, .silence = silence}));
    });
}

QCoro::Task<SetupAction::CaughtApply> SetupAction::applyProfileCaught(ApplyOptions options)
{
    auto mine = std::make_shared<ApplyRun>();
    std::exception_ptr failure;
    try {
        auto applying = runApply(std::move(options), mine);
        co_await std::move(applying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        lastToldFailure_.reset();
    co_return CaughtApply {failure, mine->joiners > 0, mine->restarting};
}

QCoro::Task<> SetupAction::applyProfileAndTell(ApplyOptions options)
{
    const bool userAsked = options.userAsked;
    const CaughtApply caught = co_await applyProfileCaught(std::move(options));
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
