#pragma once

#include "models/config/config.h"
#include "models/runtime/tray_state.h"
#include "state/state.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace quenzit {

// The shell services the system actions reach: settings save, window, system-proxy plug-in, tray
// and the local address. The running app seeds its own (start-up); tests seed a recording one.
class DesktopShell {
public:
    virtual ~DesktopShell() = default;

    // Writes the whole settings record at once; false when the store refused.
    virtual bool saveConfig(const Config& config) = 0;
    // Rendering paused, window hidden and taken off the taskbar.
    virtual void back() = 0;
    // Closes the window once more and ends the process with exit code 0.
    virtual void exit() = 0;
    // "StopProxy" straight to the plug-in; the answer unchanged.
    virtual QCoro::Task<std::optional<bool>> stopProxy() = 0;
    // Draws icon, tooltip and menu; removes the icon.
    virtual void updateTray(const TrayState& state) = 0;
    virtual QCoro::Task<> destroyTray() = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual QCoro::Task<> closeWindow() = 0;
    virtual bool isWindowVisible() = 0;
    // The preferred interface's first address; empty without one.
    virtual std::string localIpAddress() = 0;
};

// Null until start-up (or a test) sets it; the operations that need a shell then raise.
class DesktopShellNotifier : public AutoDisposeNotifierMixin<DesktopShell*> {
public:
    DesktopShell* build() override { return nullptr; }
};
inline const NotifierProvider<DesktopShellNotifier> desktopShellProvider {
    "desktopShellProvider", Lifetime::keepAlive};

} // namespace quenzit
