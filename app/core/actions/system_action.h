#pragma once

#include "core/actions/action_hooks.h"
#include "core/shell/desktop_shell.h"

#include <QCoro/QCoroTask>

#include <chrono>

namespace quenzit {

// The exit, the tray, the system switches and the window. Obtained by reading the notifier of
// systemActionProvider.
class SystemAction : public ActionNotifier {
public:
    static constexpr std::chrono::milliseconds kExitDeadline {3000};
    static constexpr std::chrono::milliseconds kLocalIpDelay {300};

    // The close request: nothing while a screen blocks going back; with minimise-on-exit the
    // settings are saved and the window goes to the tray; otherwise the app exits.
    QCoro::Task<> handleBackOrExit();
    // Ends every override-script evaluation, clears the system proxy, removes the tray icon,
    // closes the window and stops the kernel, then ends the process. A step that fails is logged and the
    // steps after it still run; the first failure is raised after the exit has started. The process ends at
    // the latest kExitDeadline after the start, whatever the steps do.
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

} // namespace quenzit
