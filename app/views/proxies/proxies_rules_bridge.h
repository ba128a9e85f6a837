#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The proxies page's arithmetic for QML.
//   ProxiesRules.itemHeight(cardType, bodyMedium, bodySmall, labelSmall)
//   ProxiesRules.delayLook(delay)        "untested" | "testing" | "timeout" | "fast" | "slow"
//   ProxiesRules.selectedOffset(proxies, selected, columns, itemHeight)
//   ProxiesRules.columns(contentWidth, layout)
class ProxiesRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ProxiesRules)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE double itemHeight(
        const QString& cardType, double bodyMedium, double bodySmall, double labelSmall) const;
    Q_INVOKABLE QString delayLook(const QVariant& delay) const;
    Q_INVOKABLE double selectedOffset(
        const QVariantList& proxies, const QVariant& selected, int columns, double itemHeight) const;
    Q_INVOKABLE int columns(double contentWidth, const QString& layout) const;
    Q_INVOKABLE QString pageKey(const QString& profileKey, const QString& groupName) const;
};

} // namespace quenzit
