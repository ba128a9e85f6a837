/*
 * Starts back-or-exit and exit for QML as detached work on the systemActionProvider notifier,
 * looked up per call in a container that must outlive the bridge.
 */
#include "system_action_bridge.h"

#include "common/time/run_detached.h"
#include "core/actions/system_action.h"

namespace quenzit {

SystemActionBridge::SystemActionBridge(ProviderContainer& container, QObject* parent)
    : QObject(parent)
    , container_(container)
{ }

void SystemActionBridge::handleBackOrExit()
{
    runDetached(container_.notifier(systemActionProvider)->handleBackOrExit());
}

void SystemActionBridge::handleExit()
{
    runDetached(container_.notifier(systemActionProvider)->handleExit());
}

} // namespace quenzit
