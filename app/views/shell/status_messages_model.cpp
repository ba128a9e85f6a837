/*
 * Adapts the message queue held in m_state to QML. Text, ids and actions are converted on the way
 * in, and a change in the queue comes back out as messagesChanged. The view then reads messages(),
 * which builds a fresh list from what is visible at that moment.
 */
#include "status_messages_model.h"

namespace quenzit {

StatusMessagesModel::StatusMessagesModel(QObject* parent)
    : QObject(parent)
    , m_state(qtTimerSource())
{
    m_state.setOnChanged([this] { emit messagesChanged(); });
}

StatusMessagesModel::~StatusMessagesModel()
{
    // m_state is destroyed after this body, so its callback, which captures this, is emptied
    // before it could emit from a half-destroyed object.
    m_state.setOnChanged({});
}

void StatusMessagesModel::message(const QString& text, const QVariant& actionState)
{
    std::optional<MessageActionState> action;
    // An unset value converts to an empty map, so the message is queued without an action.
    const QVariantMap map = actionState.toMap();
    if (map.contains(QStringLiteral("label"))) {
        // The function is copied into the lambda and so outlives this call; a missing onPressed
        // leaves a labelled action that does nothing.
        QJSValue callback = map.value(QStringLiteral("onPressed")).value<QJSValue>();
        action = MessageActionState {map.value(QStringLiteral("label")).toString().toStdString(),
            std::make_shared<const std::function<void()>>([callback]() mutable {
                if (callback.isCallable()) {
                    callback.call();
                }
            })};
    }
    m_state.message(text.toStdString(), std::move(action));
}

void StatusMessagesModel::cancelMessage(const QString& id)
{
    m_state.cancelMessage(id.toStdString());
}

void StatusMessagesModel::pressAction(const QString& id)
{
    m_state.pressAction(id.toStdString());
}

void StatusMessagesModel::setHeld(bool held)
{
    if (held == m_state.isHeld())
        return;
    m_state.setHeld(held);
    emit heldChanged();
}

void StatusMessagesModel::clear()
{
    m_state.clear();
}

QVariantList StatusMessagesModel::messages() const
{
    QVariantList list;
    for (const CommonMessage& each : m_state.visibleMessages()) {
        list.append(QVariantMap {{QStringLiteral("id"), QString::fromStdString(each.id)},
            {QStringLiteral("text"), QString::fromStdString(each.text)},
            {QStringLiteral("hasAction"), each.actionState.has_value()},
            {QStringLiteral("actionLabel"),
                each.actionState ? QString::fromStdString(each.actionState->label) : QString()}});
    }
    return list;
}

} // namespace quenzit
