#pragma once

#include "accel/views/common/account_services.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

namespace quenzit {

class ProfileController;

// The gift card dialog of the user centre: the code, the busy state and the redemption. A reply
// that arrives after the user closed the dialog shows nothing, but a success still reloads the
// user centre.
class GiftCardController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    GiftCardController(AccountScreenServices services, ProfileController* page, QObject* parent = nullptr);

    Q_INVOKABLE void redeem();
    // "取消", a tap outside or escape: the dialog is gone for every later reply.
    Q_INVOKABLE void close();

    QCoro::Task<> runRedeem();

    QString code() const { return code_; }
    void setCode(const QString& code);
    bool busy() const { return busy_; }
    bool closed() const { return closed_; }

signals:
    void changed();
    void closeRequested();

private:
    AccountScreenServices services_;
    QPointer<ProfileController> page_;
    QString code_;
    bool busy_ = false;
    bool closed_ = false;
};

} // namespace quenzit
