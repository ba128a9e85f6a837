#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace quenzit {

class HolderBinding;

// The account views' way to the holders: like Holders.bind, but null rather than an error while
// no state container is exposed (the gate and side bar also run in harnesses without state).
class AccelHolders : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE quenzit::HolderBinding* bind(const QString& name) const;
};

} // namespace quenzit
