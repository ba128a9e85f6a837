#include "core/actions/core_action.h"

#include "common/time/run_detached.h"
#include "common/time/sleep.h"
#include "core/actions/setup_action.h"
#include "l10n/app_localizations.h"
#include "providers/global_state.h"
#include "providers/kernel_state_holders.h"
#include "providers/platform_holders.h"
#include "providers/state_services.h"
#include "providers/traffic_holders.h"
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

QCoro::Task<> CoreAction::connectCore()
{
    const Collaborators c = collaborators();
    auto& controller_ = c.controller;
    auto& timers_ = c.timers;
    const auto& setStatus_ = c.setStatus;
    diagnostic("connect start");
    setStatus_(CoreStatus::connecting);
    // Whatever was asked of the kernel before it is initialised waits for that.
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
        co_return;
    }
    setStatus_(CoreStatus::connected);
    diagnostic("connected");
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
        controller_.kernelInitialised();
        diagnostic("already init update groups");
        auto updating = updateGroups_();
        co_await std::move(updating);
        co_return;
    }
    auto initialising = controller_.init(version);
    const bool result = co_await std::move(initialising);
    controller_.kernelInitialised();
    const std::string text = result ? "true" : "false";
    log_(LogLevel::info, "init result: " + text);
    diagnostic("init result=" + text + " version=" + std::to_string(version));
}

void CoreAction::endLife()
{
    ready_ = false;
    CancelToken ended = std::exchange(life_, CancelToken());
    ended.cancel();
}

void CoreAction::becomeReady()
{
    ready_ = true;
    for (auto& waiter : std::exchange(readyWaiters_, {}))
        waiter.safeComplete(true);
}

QCoro::Task<> CoreAction::awaitKernelReady(CancelToken unless)
{
    while (!ready_ && !unless.isCancelled()) {
        Completer<bool> ready;
        readyWaiters_.push_back(ready);
        const CancelToken::Id id = unless.onCancel([ready]() mutable { ready.safeComplete(false); });
        auto waiting = ready.future();
        co_await std::move(waiting);
        unless.remove(id);
    }
}

QCoro::Task<> CoreAction::restartCore(bool startAfterRestart)
{
    const Collaborators c = collaborators();
    diagnostic(std::string("restart start startAfterRestart=") + (startAfterRestart ? "true" : "false"));
    ProviderContainer& state = container();
    auto setup = state.notifier(setupActionProvider);
    auto done = std::make_shared<Completer<bool>>();
    restarting_ = done;
    // The old kernel's listener, configuration and work in flight go with it; a connected
    // session's traffic stays on the proxy until the new kernel listens or the run ends.
    endLife();
    setup->kernelRestarting();
    // Wait for the old kernel's disconnect only when one was thought to be there. Its end is no
    // loss: the status says disconnected before it goes.
    const bool isUser = state.read(coreStatusProvider) != CoreStatus::disconnected;
    c.setStatus(CoreStatus::disconnected);
    const auto finish = [this, done] {
        if (restarting_ == done)
            restarting_.reset();
        done->safeComplete(true);
    };
    const CancelToken life = life_;
    std::exception_ptr failure;
    try {
        auto stopping = c.controller.shutdown(isUser);
        co_await std::move(stopping);
        diagnostic(std::string("shutdown before restart done isUser=") + (isUser ? "true" : "false"));
        auto connecting = connectCore();
        co_await std::move(connecting);
        if (!c.controller.isCompleted())
            throw CoreError("the kernel could not be started");
        auto initialising = initCore();
        co_await std::move(initialising);
        if (!life.isCancelled() && !c.controller.isCompleted())
            throw CoreError("the kernel stopped during its initialisation");
    } catch (...) {
        failure = std::current_exception();
    }
    if (life.isCancelled()) {
        // The new kernel ended while it was being initialised: its end ended the run on it and
        // told the user; nothing more of this restart reaches anyone.
        finish();
        diagnostic("restart ended with its kernel");
        co_return;
    }
    if (failure) {
        // A kernel that connected and went again is no loss to report later: its end is this.
        c.setStatus(CoreStatus::disconnected);
        finish();
        diagnostic("restart failed");
        // No kernel to start on: the run this restart carries ends, and the user is told that
        // the core stopped, as after a restart nobody's start asked for (the dashboard's).
        if (setup->runAwaitsKernel() || !startAfterRestart) {
            setup->endRunAfterFailedRestart(failure);
            co_return;
        }
        co_return; // the start that asked for it was stopped meanwhile
    }
    becomeReady();
    std::exception_ptr later;
    try {
        if (!setup->runAwaitsKernel()) {
            auto applying = setup->applyProfileAndTell(SetupAction::ApplyOptions {.force = true});
            co_await std::move(applying);
        }
        // Also a start asked while the apply above ran and did not join it: it waits for this
        // restart, not a new one.
        auto starting = setup->resumeRunAfterRestart();
        co_await std::move(starting);
    } catch (...) {
        later = std::current_exception();
    }
    finish();
    if (later)
        std::rethrow_exception(later);
    diagnostic("restart done");
}

QCoro::Task<bool> CoreAction::tryStartCore()
{
    if (std::shared_ptr<Completer<bool>> under = restarting_) {
        auto waiting = under->future();
        co_await std::move(waiting);
        co_return true;
    }
    if (kernelUsable())
        co_return false;
    auto restarting = restartCore(true);
    co_await std::move(restarting);
    co_return true;
}

bool CoreAction::kernelUsable() const
{
    return !restarting_ && ready_ && collaborators().controller.isCompleted();
}

void CoreAction::kernelEnded(const std::string& message, bool tell)
{
    ProviderContainer& state = container();
    // A kernel still being connected fails its start instead; one being stopped is no loss.
    if (state.read(coreStatusProvider) != CoreStatus::connected)
        return;
    const Collaborators c = collaborators();
    c.setStatus(CoreStatus::disconnected);
    // Its life first: whatever waits on it finds it over when it resumes. Then the run on it,
    // without a word to the dead kernel, before any call released by its end resumes.
    endLife();
    state.notifier(setupActionProvider)->kernelLost();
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
