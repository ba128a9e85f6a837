/*
 * Looks a holder up by name, asking for the exposed registry afresh on each call.
 */
#include "views/accel_qml/accel_holders.h"

#include "main/holder_exposure.h"
#include "state/holder_binding.h"

namespace quenzit {

HolderBinding* AccelHolders::bind(const QString& name) const
{
    HolderRegistry* registry = exposedHolders();
    return registry ? registry->bind(name) : nullptr;
}

} // namespace quenzit
