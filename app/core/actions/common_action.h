#pragma once

#include "core/actions/action_hooks.h"
#include "core/actions/profiles_action.h"
#include "core/actions/store_action.h"
#include "core/shell/desktop_shell.h"
#include "models/system_ui_overlay_style.h"
#include "models/view_size.h"

#include <QCoro/QCoroTask>

#include <chrono>

namespace quenzit {

// The start toggle, the mode cycle, the run-time and traffic sampling and the update check at
// start-up. Obtained by reading the notifier of commonActionProvider.
class CommonAction : public ActionNotifier {
public:
    // Starts when stopped, stops when started (a run time is present), without waiting.
    void updateStart();
    // The next outbound mode in the cycle rule, global, direct; the kernel learns of it through
    // the live update.
    void updateMode();
    // Milliseconds since the start time, none without one.
    void updateRunTime();
    // One per-second sample and the totals; no reply counts as zero.
    QCoro::Task<> updateTraffic();
    // The account module's update check when the setting asks for it.
    QCoro::Task<> autoCheckUpdate();
};
inline const NotifierProvider<CommonAction> commonActionProvider {
    "commonActionProvider", Lifetime::keepAlive};

// The controllers whose operations other parts add: exit, tray, system switches and window
// (SystemAction); brightness and view size (ThemeAction). Profiles and the stored data have
// their own headers.
class SystemAction : public ActionNotifier {
public:
    static constexpr std::chrono::milliseconds kExitDeadline {3000};
    static constexpr std::chrono::milliseconds kLocalIpDelay {300};

    // The close request: nothing while a screen blocks going back; with minimise-on-exit the
    // settings are saved and the window goes to the tray; otherwise the app exits.
    QCoro::Task<> handleBackOrExit();
    // Clears the system proxy, removes the tray icon, closes the window and stops the kernel, then
    // ends the process. A step that fails is logged and the steps after it still run; the first
    // failure is raised after the exit has started. The process ends at the latest kExitDeadline
    // after the start, whatever the steps do.
    QCoro::Task<> handleExit();
    // Draws the tray from the current tray state, without waiting.
    void updateTray();
    // Each flips one setting; the system follows through the listeners of that setting.
    void updateAutoLaunch();
    void updateSystemProxy();
    void updateTun();
    // Hides a visible window, shows a hidden one.
    QCoro::Task<> updateVisible();
    // The local address reads none at once and the fresh one kLocalIpDelay later.
    QCoro::Task<> updateLocalIp();

private:
    DesktopShell& shell() const;
};
inline const NotifierProvider<SystemAction> systemActionProvider {
    "systemActionProvider", Lifetime::keepAlive};
// Writes what the platform reports about the view into its holders after the current frame (never
// during a build), in request order.
class ThemeAction : public ActionNotifier {
public:
    // systemBrightnessProvider from the platform's brightness as read after the frame.
    void updateBrightness(std::function<Brightness()> platformBrightness);
    void updateViewSize(ViewSize size);
};
inline const NotifierProvider<ThemeAction> themeActionProvider {"themeActionProvider", Lifetime::keepAlive};

} // namespace quenzit
