#pragma once

#include "common/preferences/memory_preferences_store.h"
#include "core/config/controller_secret.h"
#include "state/holder_registry.h"
#include "state/provider_container.h"

#include <QObject>

namespace quenzit {

// The settings the gallery's settings scenes bind to: a container of default settings with the
// screen holders and the settings fields. A scene calls reset() first and then writes what it
// shows through the registry.
class GallerySettingsState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* registry READ registry CONSTANT)

public:
    GallerySettingsState();

    QObject* registry() { return &registry_; }
    Q_INVOKABLE void reset();

private:
    // Keeps the external controller's secret, a fixed one so the shots stay the same.
    MemoryPreferencesStore preferences_;
    ControllerSecret controllerSecret_;
    ProviderContainer container_;
    HolderRegistry registry_;
};

} // namespace quenzit
