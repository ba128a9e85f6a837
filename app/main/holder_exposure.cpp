#include "main/holder_exposure.h"

#include <QJSEngine>

#include <stdexcept>

namespace quenzit {

namespace {
HolderRegistry* exposedRegistry = nullptr;
} // namespace

void exposeHolders(HolderRegistry& registry)
{
    exposedRegistry = &registry;
}

HolderRegistry* exposedHolders()
{
    return exposedRegistry;
}

HolderRegistry* HoldersSingleton::create(QQmlEngine*, QJSEngine*)
{
    if (!exposedRegistry)
        throw std::logic_error("Holders asked for before start-up exposed the registry");
    // The registry outlives every engine; an engine must never delete it.
    QJSEngine::setObjectOwnership(exposedRegistry, QJSEngine::CppOwnership);
    return exposedRegistry;
}

} // namespace quenzit
