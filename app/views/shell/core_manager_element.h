#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenzit {

class CoreManager;

// The application root's element that owns the kernel-event listener: it attaches the listener to
// the app's state container and event manager once built and detaches it when destroyed. The root
// binds `resumed` to whether the app is in the foreground.
class CoreManagerElement : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool resumed MEMBER m_resumed NOTIFY resumedChanged)

public:
    explicit CoreManagerElement(QObject* parent = nullptr);
    ~CoreManagerElement() override;

    void classBegin() override { }
    void componentComplete() override;

signals:
    void resumedChanged();

private:
    bool m_resumed = true;
    std::unique_ptr<CoreManager> m_manager;
};

} // namespace quenzit
