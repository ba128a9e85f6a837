#pragma once

#include "manager/status_messages.h"

#include <QJSValue>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The status manager's queue for its view. `messages` holds the visible message (at most one)
// as {id, text, actionLabel, hasAction}.
class StatusMessagesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList messages READ messages NOTIFY messagesChanged)
    // Messages wait while nobody can see the window (StatusManagerState::setHeld).
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged)

public:
    explicit StatusMessagesModel(QObject* parent = nullptr);
    ~StatusMessagesModel() override;

    // actionState: {label, onPressed} with a function, or nothing.
    Q_INVOKABLE void message(const QString& text, const QVariant& actionState = {});
    Q_INVOKABLE void cancelMessage(const QString& id);
    // Cancels the message, then runs its action's callback.
    Q_INVOKABLE void pressAction(const QString& id);
    // Unmounting: timers cancelled, queue and visible list emptied.
    Q_INVOKABLE void clear();

    QVariantList messages() const;
    bool held() const { return m_state.isHeld(); }
    void setHeld(bool held);

signals:
    void messagesChanged();
    void heldChanged();

private:
    StatusManagerState m_state;
};

} // namespace quenzit
