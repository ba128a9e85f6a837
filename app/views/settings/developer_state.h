#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

class HolderRegistry;

// The developer screen's tools for QML over the container behind `registry` (Holders, or a
// test's). Clear and prune run unguarded: a failure goes to the handler of uncaught errors.
class DeveloperState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* registry READ registry WRITE setRegistry NOTIFY registryChanged)
    Q_PROPERTY(bool crashTestOffered READ crashTestOffered CONSTANT)

public:
    using QObject::QObject;

    QObject* registry() const;
    void setRegistry(QObject* registry);
    bool crashTestOffered() const;

    Q_INVOKABLE void logsTest();
    Q_INVOKABLE void clearData();
    Q_INVOKABLE void pruneCache();
    Q_INVOKABLE void crash();

signals:
    void registryChanged();

private:
    QPointer<HolderRegistry> m_registry;
};

} // namespace quenzit
