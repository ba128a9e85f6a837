/*
 * Implements DesktopShell for the running app by forwarding to objects that the caller creates and
 * passes in.
 */
#pragma once

#include "core/shell/desktop_shell.h"
#include "core/shell/tray.h"

namespace quenzit {

class Preferences;
class System;
class Window;

// The running app's shell: its settings store, window, system-proxy plug-in and tray.
class RunningDesktopShell final : public DesktopShell {
public:
    RunningDesktopShell(Preferences* preferences, Tray& tray, System& system, Window& window);

    bool saveConfig(const Config& config) override;
    void back() override;
    void exit() override;
    QCoro::Task<std::optional<bool>> stopProxy() override;
    void updateTray(const TrayState& state) override;
    QCoro::Task<> destroyTray() override;
    void showWindow() override;
    void hideWindow() override;
    QCoro::Task<> closeWindow() override;
    bool isWindowVisible() override;
    std::string localIpAddress() override;

private:
    // May be null; saveConfig then answers false.
    Preferences* preferences_;
    // Held by reference like the two below: the shell owns none of them, so they must outlive it.
    Tray& tray_;
    System& system_;
    Window& window_;
};

} // namespace quenzit
