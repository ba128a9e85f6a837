#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// Finds the account gate an item lies below: AccelSplash.of(item) is the nearest gate
// (AccelSplashPage, marked `accelSplashPage: true`) above the item, or null when the item is not
// below one.
class AccelSplash : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AccelSplash(QObject* parent = nullptr);

    Q_INVOKABLE QObject* of(QQuickItem* item) const;
};

} // namespace quenzit
