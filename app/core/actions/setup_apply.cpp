// SetupAction's applies: the queue that runs them one at a time, the pipeline from the profile to
// the kernel's load, how a failure is told, and the live update of the kernel settings.
#include "common/files/atomic_file.h"
#include "common/time/run_detached.h"
#include "common/time/timer_source.h"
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

Debouncer& applyDebouncer(const ActionHooks& services)
{
    return services.debouncer ? *services.debouncer : debouncer();
}

bool applyEndsWith(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A request that got no reply. When the kernel went away meanwhile, its owner has told the user
// already; otherwise the kernel is there but silent.
[[noreturn]] void throwNoAnswer(const CoreAction& kernel, const std::string& detail)
{
    if (!kernel.kernelUp())
        throw ToldError(detail + " before the kernel went away");
    throw ShownError(AppLocalizations().coreNoAnswer(), detail);
}

} // namespace

void SetupAction::log(const std::string& text) const
{
    const CoreLogSink& sink = hooks().log;
    (sink ? sink : consoleCoreLog())(LogLevel::info, text);
}

bool SetupAction::hasLoadedConfig() const
{
    return container().read(configLoadedProvider);
}

void SetupAction::setLoadedConfig(bool loaded)
{
    container().notifier(configLoadedProvider)->setState(loaded);
}

void SetupAction::dropKernelWork()
{
    setLoadedConfig(false);
    // The apply in progress is dropped at its next step (its kernel's life has ended); the ones
    // behind it need not wait for that, and wait for the next kernel instead.
    if (std::shared_ptr<ApplyRun> dropped = std::exchange(currentApply_, nullptr))
        dropped->done.safeComplete(true);
}

std::shared_ptr<SetupAction::ApplyRun> SetupAction::applyUnderWay() const
{
    if (currentApply_ && !currentApply_->finished && goesOn(currentApply_->work))
        return currentApply_;
    return nullptr;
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
    // While the kernel is being brought up a request would reach a kernel not yet initialised:
    // the apply waits for the bring-up's outcome. With no kernel up then (none was being brought
    // up, or it failed), it goes to none.
    CoreAction& kernel = core();
    const bool waited = !kernel.kernelUp();
    if (waited) {
        auto waiting = kernel.awaitBringUp();
        co_await std::move(waiting);
    }
    mine->work = RunWork {nullptr, kernel.kernelLife()};
    // No kernel up, or a start that ended while its apply waited for one: nothing of it reaches
    // the new one.
    if (!kernel.kernelUp() || (waited && mine->owner && mine->owner->ended.isCancelled())) {
        CancelToken none;
        none.cancel();
        mine->work.kernel = none;
    }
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
        if (!goesOn(mine->work) || applyRequests_ != request || currentId() == applied)
            break;
        applied = currentId();
        log("setup again for the profile made current meanwhile");
    }
    mine->failure = failure;
    mine->finished = true;
    // Decided before the joined start resumes: it may end its run on this failure at once.
    mine->tookOver = mine->joinedBy && goesOn(RunWork {mine->joinedBy, mine->work.kernel});
    if (currentApply_ == mine)
        currentApply_.reset();
    mine->done.safeComplete(true);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> SetupAction::setupConfig(ApplyOptions options, std::shared_ptr<ApplyRun> mine)
{
    ProviderContainer& state = container();
    const ActionHooks& s = hooks();
    stopUnlessGoesOn(mine->work);
    std::optional<Profile> profile = currentProfileOf(state);
    if (profile && s.profileFiles) {
        auto checking = s.profileFiles->checkAndUpdateAndCopy(*profile);
        if (std::optional<Profile> updated = co_await std::move(checking)) {
            state.notifier(profilesProvider)->put(*updated);
            profile = std::move(updated);
        }
        stopUnlessGoesOn(mine->work);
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
    stopUnlessGoesOn(mine->work);

    GenerationSettings settings = GenerationSettings::of(state.read(configProvider), global().ua());
    settings.patchClashConfig = patch;
    settings.patchClashConfig.tun.enable = *tun;

    auto reading = setupStateOf(state, profileId);
    SetupState setup = co_await std::move(reading);
    stopUnlessGoesOn(mine->work);
    auto generating = getProfile(std::move(settings), std::move(setup));
    ProfileText generated = co_await std::move(generating);
    // The script may have run for seconds: the kernel that parsed the profile may be gone.
    stopUnlessGoesOn(mine->work);
    if (global().lastConfigDigest == generated.b && !options.force)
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
    CoreController& kernel = controller();
    const Generation g = generation();
    // The file carries the controller's secret: owner-only, and never half written.
    replaceFileAtomically(g.paths->configFilePath(), QByteArray::fromStdString(text), true);
    auto sending = kernel.setupConfig(setupParams(), std::move(options.preloadInvoke));
    const std::optional<std::string> reply = co_await std::move(sending);
    // Taken by a kernel that has gone since: nothing of it stands.
    stopUnlessGoesOn(mine.work);
    if (!reply)
        throwNoAnswer(core(), "the kernel did not answer the configuration request");
    if (!reply->empty() && !applyEndsWith(*reply, kEmptySuffix))
        throw ConfigRefusedError(*reply);
    // Kept only once the kernel took it, so a refused or lost load is tried again.
    global().lastConfigDigest = std::move(digest);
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
    applyDebouncer(hooks()).call(FunctionTag::applyProfile,
        [this, run] { runDetached(applyAndTell(ApplyOptions {.force = true, .silence = true}, run)); });
}

void SetupAction::applyProfileDebounce(bool force, bool silence)
{
    applyDebouncer(hooks()).call(FunctionTag::applyProfile, [this, force, silence] {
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
    // The app is ending (Clear Data has closed the database under it): nothing is told.
    if (failure.told || closing_)
        return;
    // What failed, not the sentence around it: "Not connected. X" and, a moment later, "X" from
    // the apply after a download are one failure to the user.
    if (!userAsked && lastToldFailure_ == failure.reason)
        return;
    lastToldFailure_ = failure.reason;
    global().showNotifier(applyFailureMessage(failure, end));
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
    GlobalState& app = global();
    std::string failure;
    try {
        auto reading = setupStateOf(container(), profileId);
        SetupState setup = co_await std::move(reading);
        auto generating
            = getProfile(GenerationSettings::of(container().read(configProvider), app.ua()), setup);
        ProfileText generated = co_await std::move(generating);
        co_return std::move(generated.a);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    app.showNotifier(QString::fromStdString(failure));
    co_return std::string();
}

void SetupAction::updateConfigDebounce()
{
    applyDebouncer(hooks()).call(FunctionTag::updateConfig, [this] {
        auto guarded = global().safeRun([this] { return updateConfig(); });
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
        throwNoAnswer(core(), "the kernel did not answer the settings update");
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
