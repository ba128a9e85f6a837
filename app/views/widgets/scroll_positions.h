#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// Scroll positions of lists and grids, kept per key while the app runs, so a page opened again
// shows the part the user left:
//   ScrollPositions.saved(key)          the kept offset, or null
//   ScrollPositions.save(key, offset)
class ScrollPositions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QVariant saved(const QString& key) const;
    Q_INVOKABLE void save(const QString& key, double offset);
};

} // namespace quenzit
