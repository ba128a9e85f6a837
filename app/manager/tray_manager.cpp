/*
 * Connects the tray with the application in both directions. A changed tray state asks the system
 * action to update the tray, and the service's clicks come back through the listener methods,
 * where a left press and a menu entry both end in run, which hands the work to the action
 * notifiers. The manager is registered with the service as a raw pointer from construction to
 * destruction.
 */
#include "manager/tray_manager.h"

#include "common/time/run_detached.h"
#include "core/actions/action_hooks.h"
#include "core/actions/common_action.h"
#include "core/actions/setup_action.h"
#include "core/actions/system_action.h"
#include "providers/run_state_holders.h"

namespace quenzit {

TrayManager::TrayManager(Collaborators collaborators)
    : c_(std::move(collaborators))
{
    c_.service.setListener(this);
    ProviderContainer& container = c_.container;
    subscription_
        = container.listen(trayStateProvider, [&container](const TrayState* previous, const TrayState& next) {
              // Without a previous value there is nothing to compare with, so the tray is updated.
              if (!previous || *previous != next)
                  container.notifier(systemActionProvider)->updateTray();
          });
}

TrayManager::~TrayManager()
{
    subscription_.close();
    // Detached so that the service keeps no pointer to a destroyed listener.
    c_.service.setListener(nullptr);
}

void TrayManager::onTrayIconMouseDown()
{
    run(TrayAction::show);
}

void TrayManager::onTrayIconRightMouseDown()
{
    c_.service.popUpContextMenu();
}

void TrayManager::onTrayMenuItemClick(const TrayMenuEntry& entry)
{
    run(entry.action);
    if (c_.renderActive)
        c_.renderActive();
}

void TrayManager::run(TrayAction action)
{
    ProviderContainer& container = c_.container;
    const auto system = container.notifier(systemActionProvider);
    switch (action) {
    case TrayAction::none:
        break;
    case TrayAction::show:
        // The shell may be absent, and then the press does nothing.
        if (DesktopShell* shell = container.read(desktopShellProvider))
            shell->showWindow();
        break;
    case TrayAction::toggleStart:
        container.notifier(commonActionProvider)->updateStart();
        break;
    case TrayAction::ruleMode:
        container.notifier(setupActionProvider)->changeMode(Mode::rule);
        break;
    case TrayAction::globalMode:
        container.notifier(setupActionProvider)->changeMode(Mode::global);
        break;
    case TrayAction::directMode:
        container.notifier(setupActionProvider)->changeMode(Mode::direct);
        break;
    case TrayAction::tun:
        system->updateTun();
        break;
    case TrayAction::systemProxy:
        system->updateSystemProxy();
        break;
    case TrayAction::autoLaunch:
        system->updateAutoLaunch();
        break;
    case TrayAction::copyEnvVar:
        // The port is read at the moment of the click, so the copied text matches the current tray
        // state.
        c_.clipboard.setText(trayEnvVarText(container.read(trayStateProvider).port));
        break;
    case TrayAction::exit:
        // Exiting is a coroutine and a menu callback cannot wait for it, so it runs detached.
        runDetached(system->handleExit());
        break;
    }
}

} // namespace quenzit
