#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// Where settings screens bind: the registry they were given, else the app's exposed one, else
// null. Unlike reading Holders it never raises, so a screen whose own registry went away first
// (a test's or the gallery's, torn down before the screen) simply stops binding.
//   SettingsRegistry.resolve(registry)
class SettingsRegistryBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsRegistry)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QObject* resolve(QObject* registry) const;
};

} // namespace quenzit
