#pragma once

#include <QObject>

namespace quenzit {

// FileDialog's own class is private to the toolkit, so its accepted and rejected signals are
// joined by name into one that says whether the user accepted.
class DialogOutcome : public QObject {
    Q_OBJECT

public:
    explicit DialogOutcome(QObject* dialog)
    {
        connect(dialog, SIGNAL(accepted()), this, SLOT(accept()));
        connect(dialog, SIGNAL(rejected()), this, SLOT(reject()));
    }

signals:
    void finished(bool accepted);

private slots:
    void accept() { emit finished(true); }
    void reject() { emit finished(false); }
};

} // namespace quenzit
