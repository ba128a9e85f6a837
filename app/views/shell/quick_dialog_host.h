#pragma once

#include "providers/dialog_host.h"

#include <QObject>
#include <QPointer>

#include <map>

namespace quenzit {

// The dialog host of the app's window: dialogs open through the window's openCommonDialog and
// report through its commonDialogClosed(id, value); status messages go to its status manager
// (the child named "statusManager").
class QuickDialogHost final : public QObject, public DialogHost {
    Q_OBJECT

public:
    explicit QuickDialogHost(QObject* window);

    void openCommonDialog(
        const QVariant& component, const QVariantMap& properties, bool filter, Closed closed) override;
    void openDialog(Dialog dialog, const QVariantMap& properties, bool filter, Closed closed) override;
    void showStatusMessage(const QString& text) override;

private slots:
    void onClosed(int id, const QVariant& value);

private:
    QPointer<QObject> m_window;
    std::map<int, Closed> m_waiting;
};

} // namespace quenzit
