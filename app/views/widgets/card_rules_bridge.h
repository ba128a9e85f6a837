#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The card and loading-indicator decisions as QML sees them:
//   CardRules.cardStyle(type, selected, invalid, active)
//       { background, foreground, icon, border } each { role, alpha } (a colour role name of
//       Theme and an alpha of 0..255); border is null when the card has none
//   CardRules.loadingSide(maxWidth, maxHeight)   the loading star's side (Infinity = unbounded)
class CardRulesBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CardRules)
    QML_SINGLETON

public:
    explicit CardRulesBridge(QObject* parent = nullptr);

    Q_INVOKABLE QVariantMap cardStyle(const QString& type, bool selected, bool invalid, bool active) const;
    Q_INVOKABLE qreal loadingSide(qreal maxWidth, qreal maxHeight) const;
};

} // namespace quenzit
