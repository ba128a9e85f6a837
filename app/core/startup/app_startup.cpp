#include "core/startup/app_startup.h"

#include "common/time/run_detached.h"
#include "core/actions/action_hooks.h"
#include "l10n/current_app_localizations.h"

namespace quenzit {

namespace {

void startAttachStep(const std::function<void()>& step)
{
    if (!step)
        return;
    try {
        step();
    } catch (const std::exception& error) {
        reportUncaughtError(error.what());
    }
}

void startAttachTask(const std::function<QCoro::Task<>()>& step)
{
    if (!step)
        return;
    try {
        runDetached(step());
    } catch (const std::exception& error) {
        reportUncaughtError(error.what());
    }
}

QCoro::Task<> awaitAttachStep(const std::function<QCoro::Task<>()>& step)
{
    if (!step)
        co_return;
    auto running = step();
    co_await std::move(running);
}

} // namespace

QCoro::Task<> attachGlobalState(GlobalState& global, AttachSteps steps)
{
    // Claimed before the first await: a second call while the first runs must not start again.
    static GlobalState* attaching = nullptr;
    if (global.isAttached || attaching == &global)
        co_return;
    attaching = &global;
    try {
        startAttachStep(steps.installErrorHooks);
        startAttachStep(steps.updateTray);
        startAttachTask(steps.autoUpdateProfiles);
        startAttachTask(steps.autoCheckUpdate);
        startAttachStep(steps.updateAutoLaunch);
        startAttachStep(steps.showOrHideWindow);
        bool exiting = false;
        if (steps.handleFailedPreference) {
            auto checking = steps.handleFailedPreference();
            exiting = co_await std::move(checking);
        }
        if (exiting) {
            // The app is going: the kernel must not be started behind the exit path's back.
            attaching = nullptr;
            co_return;
        }
        bool kernelUp = true;
        if (steps.bringUpCore) {
            auto bringing = steps.bringUpCore();
            kernelUp = co_await std::move(bringing);
        }
        // The initial apply tells the user itself when it fails (a script that throws, a profile
        // the kernel refuses); anything else that fails here is told as a failed action is told.
        // Start-up goes on either way: until it marks the app initialised, every start counts as
        // start-up's own and a change of the current profile is not applied. With no kernel up
        // (its bring-up failed and said why) there is nothing to start or apply on: the next
        // Start brings a fresh one up.
        if (kernelUp) {
            auto initialStatus = global.safeRun([&steps] { return awaitAttachStep(steps.initStatus); });
            co_await std::move(initialStatus);
        }
        startAttachStep(steps.setInit);
        startAttachStep(steps.checkPermissions);
    } catch (...) {
        attaching = nullptr;
        throw;
    }
    attaching = nullptr;
    global.isAttached = true;
}

QCoro::Task<bool> handleFailedPreference(FailedPreferenceSteps steps)
{
    if (steps.preferencesOpened)
        co_return false;
    std::optional<bool> answer;
    if (steps.askClearCache) {
        auto asking = steps.askClearCache();
        answer = co_await std::move(asking);
    }
    if (answer.value_or(false) && steps.setAside)
        steps.setAside();
    if (steps.handleExit) {
        auto exiting = steps.handleExit();
        co_await std::move(exiting);
    }
    co_return true;
}

// ---- ProfileAutoUpdateTimer

struct ProfileAutoUpdateTimer::Shared {
    TimerSource& timers;
    std::function<QCoro::Task<>()> autoUpdateProfiles;
    std::unique_ptr<Timer> timer;
    bool cancelled = false;
};

ProfileAutoUpdateTimer::ProfileAutoUpdateTimer(
    TimerSource& timers, std::function<QCoro::Task<>()> autoUpdateProfiles)
    : shared_(std::make_shared<Shared>(Shared {timers, std::move(autoUpdateProfiles), nullptr, false}))
{ }

ProfileAutoUpdateTimer::~ProfileAutoUpdateTimer()
{
    cancel();
}

void ProfileAutoUpdateTimer::arm()
{
    shared_->cancelled = false;
    armShared(shared_);
}

void ProfileAutoUpdateTimer::cancel()
{
    shared_->cancelled = true;
    shared_->timer.reset();
}

bool ProfileAutoUpdateTimer::isArmed() const
{
    return shared_->timer && shared_->timer->isActive();
}

void ProfileAutoUpdateTimer::armShared(const std::shared_ptr<Shared>& shared)
{
    std::weak_ptr<Shared> weak = shared;
    shared->timer = shared->timers.startSingleShot(kInterval, [weak] {
        if (auto alive = weak.lock())
            runDetached(walk(alive));
    });
}

QCoro::Task<> ProfileAutoUpdateTimer::walk(std::shared_ptr<Shared> shared)
{
    // The next run is armed only once this one is over, whatever its outcome.
    std::exception_ptr failure;
    try {
        if (shared->autoUpdateProfiles) {
            auto running = shared->autoUpdateProfiles();
            co_await std::move(running);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!shared->cancelled)
        armShared(shared);
    if (failure)
        std::rethrow_exception(failure);
}

// ---- ConnectivityReaction

ConnectivityReaction::ConnectivityReaction(Collaborators collaborators)
    : c_(std::move(collaborators))
{ }

void ConnectivityReaction::operator()(const ConnectivityReport& report)
{
    const std::string text = toString(report);
    if (c_.appLog)
        c_.appLog("connectivityChanged " + text);
    if (c_.diagnostic)
        c_.diagnostic(text);
    if (c_.updateLocalIp)
        c_.updateLocalIp();
    // A VPN coming or going alone does not change the address the world sees for the machine's
    // own connections, so it asks for no new check.
    const bool vpn = hasKind(report, ConnectivityResult::vpn);
    if (vpn == vpnPresent_ && c_.checkIp)
        c_.checkIp();
    vpnPresent_ = vpn;
}

// ---- Install links

QString installLinkMessage(const QString& url, const QString& primaryColor)
{
    const AppLocalizations& texts = currentAppLocalizations();
    return texts.doYouWantToPass()
        + QStringLiteral("<span style=\"color:%1; text-decoration:underline\"> %2 </span>")
              .arg(primaryColor.toHtmlEscaped(), escapeMessageText(url))
        + texts.createProfile();
}

QCoro::Task<> confirmInstallLink(QString url, std::function<QCoro::Task<std::optional<bool>>(QString)> ask,
    std::function<void(const QString& url)> addProfile)
{
    auto asking = ask(url);
    const std::optional<bool> answer = co_await std::move(asking);
    if (answer.value_or(false) && addProfile)
        addProfile(url);
}

} // namespace quenzit
