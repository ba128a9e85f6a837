/*
 * Pairs each dialog opened through the window with the callback waiting for its result. The window
 * returns an id on opening, the callback is stored under it, and the close signal carrying the
 * same id takes it out and runs it.
 */
#include "quick_dialog_host.h"

#include <QJSValue>
#include <QMetaObject>

namespace quenzit {

QuickDialogHost::QuickDialogHost(QObject* window)
    : QObject(window)
    , m_window(window)
{
    // Connected by signature text because the signal belongs to the window's own type, known here
    // only as a QObject.
    connect(window, SIGNAL(commonDialogClosed(int, QVariant)), this, SLOT(onClosed(int, QVariant)));
}

void QuickDialogHost::openCommonDialog(
    const QVariant& component, const QVariantMap& properties, bool filter, Closed closed)
{
    QVariant id;
    if (!m_window
        || !QMetaObject::invokeMethod(m_window, "openCommonDialog", Q_RETURN_ARG(QVariant, id),
            Q_ARG(QVariant, component), Q_ARG(QVariant, properties), Q_ARG(QVariant, filter))) {
        // A dialog that could not be opened sends no close signal, so the caller is answered at
        // once with an invalid variant.
        closed(QVariant());
        return;
    }
    m_waiting[id.toInt()] = std::move(closed);
}

void QuickDialogHost::openDialog(Dialog dialog, const QVariantMap& properties, bool filter, Closed closed)
{
    const QString url = dialog == Dialog::message
        ? QStringLiteral("qrc:/qt/qml/Quenzit/qml/widgets/MessageDialog.qml")
        : QStringLiteral("qrc:/qt/qml/Quenzit/qml/widgets/UpdatingMessagesDialog.qml");
    openCommonDialog(url, properties, filter, std::move(closed));
}

void QuickDialogHost::showStatusMessage(const QString& text)
{
    QObject* manager = m_window ? m_window->findChild<QObject*>(QStringLiteral("statusManager")) : nullptr;
    if (manager) {
        QMetaObject::invokeMethod(manager, "message", Q_ARG(QVariant, text), Q_ARG(QVariant, QVariant()));
    }
}

void QuickDialogHost::onClosed(int id, const QVariant& value)
{
    const auto found = m_waiting.find(id);
    if (found == m_waiting.end()) {
        return;
    }
    // Taken out of the map before it runs, so a callback that opens another dialog can change
    // m_waiting freely.
    Closed closed = std::move(found->second);
    m_waiting.erase(found);
    // A JavaScript value from the dialog becomes a plain variant.
    closed(value.canConvert<QJSValue>() ? value.value<QJSValue>().toVariant() : value);
}

} // namespace quenzit
