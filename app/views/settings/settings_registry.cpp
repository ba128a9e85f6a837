/*
 * Chooses the registry for settings screens, preferring the one passed in.
 */
#include "settings_registry.h"

#include "main/holder_exposure.h"

namespace quenzit {

QObject* SettingsRegistryBridge::resolve(QObject* registry) const
{
    return registry ? registry : exposedHolders();
}

} // namespace quenzit
