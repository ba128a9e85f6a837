#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The hotkey and theme screens' decisions for QML. A binding is {action, key, modifiers} as the
// holders give it.
//   HotKeyRules.actions()                          action names in order
//   HotKeyRules.subtitle(binding, noHotKey)        a row's subtitle
//   HotKeyRules.record(binding, key, kind, held)   the binding after a key event (unchanged on "up")
//   HotKeyRules.confirm(binding, stored)           "store", "conflict" or "incomplete"
//   HotKeyRules.updateOrAdd(list, binding)         the list to store
//   HotKeyRules.keyLabel(key), modifierLabel(name)
//   HotKeyRules.sliderValue(scale), percent(scale) the text scale slider and its percentage
class HotKeyRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HotKeyRules)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QStringList actions() const;
    Q_INVOKABLE QString subtitle(const QVariant& binding, const QString& noHotKey) const;
    Q_INVOKABLE QVariant record(
        const QVariant& binding, double key, const QString& kind, const QVariantList& heldKeys) const;
    Q_INVOKABLE QString confirm(const QVariant& binding, const QVariant& stored) const;
    Q_INVOKABLE QVariantList updateOrAdd(const QVariant& list, const QVariant& binding) const;
    Q_INVOKABLE QString keyLabel(double key) const;
    Q_INVOKABLE QString modifierLabel(const QString& modifier) const;
    Q_INVOKABLE double sliderValue(double scale) const;
    Q_INVOKABLE QString percent(double scale) const;
};

} // namespace quenzit
