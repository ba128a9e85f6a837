#include "main/holder_exposure.h"

#include "state/holder_registry.h"

#include <QtQml/qqml.h>

namespace quenzit {

void exposeHolders(HolderRegistry& registry)
{
    qmlRegisterSingletonInstance("Quenzit", 1, 0, "Holders", &registry);
}

} // namespace quenzit
