#pragma once

#include "common/system/connectivity.h"
#include "common/time/timer_source.h"
#include "providers/global_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quenzit {

// The one-time start-up after the window's first frame, as the steps the app runs them. Steps
// that return a task are awaited unless listed as started; a started step's failure goes to the
// handler of uncaught errors and does not stop the later steps.
struct AttachSteps {
    // Points uncaught timer and task errors at the app log.
    std::function<void()> installErrorHooks;
    std::function<void()> updateTray; // started
    std::function<QCoro::Task<>()> autoUpdateProfiles; // started
    std::function<QCoro::Task<>()> autoCheckUpdate; // started
    std::function<void()> updateAutoLaunch; // started
    std::function<void()> showOrHideWindow; // started
    // Awaited; true when it has started the exit, and the steps after it are then skipped.
    std::function<QCoro::Task<bool>()> handleFailedPreference;
    // Awaited: the kernel's bring-up (start, connect, initialise); true once it is up. A failed
    // one has told the user and ended whatever run it carried.
    std::function<QCoro::Task<bool>()> bringUpCore;
    // Awaited, only when the kernel came up; a failure its apply has not told is logged and shown
    // as a status message, and start-up goes on.
    std::function<QCoro::Task<>()> initStatus;
    std::function<void()> setInit;
    std::function<void()> checkPermissions; // started
};

// Runs the steps once: later calls (and calls while the first still runs) do nothing. Sets
// `isAttached` when they are through.
QCoro::Task<> attachGlobalState(GlobalState& global, AttachSteps steps);

// The unopened preferences store: asks whether to clear it; Confirm sets the damaged file aside
// (it is kept beside, never deleted), and either answer ends the app, so the kernel is never
// connected in that run. Nothing when the store opened. True when it went the exit path.
struct FailedPreferenceSteps {
    bool preferencesOpened = true;
    // True for Confirm.
    std::function<QCoro::Task<std::optional<bool>>()> askClearCache;
    std::function<void()> setAside;
    std::function<QCoro::Task<>()> handleExit;
};
QCoro::Task<bool> handleFailedPreference(FailedPreferenceSteps steps);

// Updates the profiles 1200 s after it is armed, then again 1200 s after each walk has finished,
// so walks never overlap. Destroying or cancelling it stops the next one.
class ProfileAutoUpdateTimer {
public:
    static constexpr std::chrono::seconds kInterval {1200};

    ProfileAutoUpdateTimer(TimerSource& timers, std::function<QCoro::Task<>()> autoUpdateProfiles);
    ~ProfileAutoUpdateTimer();

    void arm();
    void cancel();
    bool isArmed() const;

private:
    struct Shared;
    static QCoro::Task<> walk(std::shared_ptr<Shared> shared);
    static void armShared(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
};

// The application root's reaction to every connectivity report: the log lines, the local address
// refresh and an IP check unless the report differs from the previous one only in whether a VPN
// is up.
class ConnectivityReaction {
public:
    struct Collaborators {
        std::function<void(const std::string& line)> appLog;
        // An info line of the "NetworkState" module.
        std::function<void(const std::string& line)> diagnostic;
        std::function<void()> updateLocalIp;
        std::function<void()> checkIp;
    };

    explicit ConnectivityReaction(Collaborators collaborators);
    void operator()(const ConnectivityReport& report);

private:
    Collaborators c_;
    bool vpnPresent_ = false;
};

// The question an install link asks: the URL between the two messages, in the primary colour and
// underlined, its markup shown literally.
QString installLinkMessage(const QString& url, const QString& primaryColor);

// Asks about an install link and adds the profile only on Confirm.
QCoro::Task<> confirmInstallLink(QString url, std::function<QCoro::Task<std::optional<bool>>(QString)> ask,
    std::function<void(const QString& url)> addProfile);

} // namespace quenzit
