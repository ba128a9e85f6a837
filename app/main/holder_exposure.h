#pragma once

#include "state/holder_registry.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace quenzit {

// Makes the registry of the one state container reachable from every screen as the singleton
// Holders of module Quenzit (Holders.bind("coreStatusProvider")). Called once at start-up,
// after the container exists and before the first screen loads; the registry must outlive the
// QML engine.
void exposeHolders(HolderRegistry& registry);
// The exposed registry; none before start-up exposed it (tests and the gallery without state).
HolderRegistry* exposedHolders();

// The registry as a singleton of the module itself. Registering it at run time under the
// module's name instead hides the module's compiled types from its QML files.
struct HoldersSingleton {
    Q_GADGET
    QML_FOREIGN(quenzit::HolderRegistry)
    QML_NAMED_ELEMENT(Holders)
    QML_SINGLETON

public:
    static HolderRegistry* create(QQmlEngine* engine, QJSEngine* scriptEngine);
};

} // namespace quenzit
