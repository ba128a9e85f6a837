/*
 * Carries out the DesktopShell operations by passing each to the object that does the work:
 * preferences, tray, system, window, the proxy plug-in or the utilities. It keeps no state of its
 * own beyond the links to them.
 */
#include "core/shell/running_desktop_shell.h"

#include "common/utils.h"
#include "core/shell/proxy_plugin.h"
#include "core/shell/system.h"
#include "core/shell/window.h"
#include "core/storage/preferences.h"

namespace quenzit {

RunningDesktopShell::RunningDesktopShell(Preferences* preferences, Tray& tray, System& system, Window& window)
    : preferences_(preferences)
    , tray_(tray)
    , system_(system)
    , window_(window)
{ }

bool RunningDesktopShell::saveConfig(const Config& config)
{
    // Without a settings store the answer is false, the same as for a refused save.
    return preferences_ && preferences_->saveConfig(config);
}

void RunningDesktopShell::back()
{
    system_.back();
}

void RunningDesktopShell::exit()
{
    system_.exit();
}

QCoro::Task<std::optional<bool>> RunningDesktopShell::stopProxy()
{
    return proxy_plugin::Proxy::instance().stopProxy();
}

void RunningDesktopShell::updateTray(const TrayState& state)
{
    tray_.update(state);
}

QCoro::Task<> RunningDesktopShell::destroyTray()
{
    // Runs before the task is returned, as a QCoro coroutine starts at once; nothing is awaited
    // here.
    tray_.destroy();
    co_return;
}

void RunningDesktopShell::showWindow()
{
    window_.show();
}

void RunningDesktopShell::hideWindow()
{
    window_.hide();
}

QCoro::Task<> RunningDesktopShell::closeWindow()
{
    window_.close();
    co_return;
}

bool RunningDesktopShell::isWindowVisible()
{
    return window_.isVisible();
}

std::string RunningDesktopShell::localIpAddress()
{
    return utils().getLocalIpAddress();
}

} // namespace quenzit
