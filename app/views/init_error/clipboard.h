#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The system clipboard's text for QML. `Clipboard.setText(text)`, `Clipboard.text()`.
class Clipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void setText(const QString& text) const;
    Q_INVOKABLE QString text() const;
};

} // namespace quenzit
