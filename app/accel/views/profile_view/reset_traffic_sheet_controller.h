#pragma once

#include "accel/views/common/account_services.h"
#include "accel/views/common/payment_waiting_controller.h"
#include "common/json/json_reader.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace quenzit {

// The payment sheet of one traffic-reset order: its price, the payment methods and the checkout,
// which hands over to the traffic-reset waiting dialog. The sheet stays open after a failed
// checkout for another attempt with the same order.
class ResetTrafficSheetController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString amountText READ amountText CONSTANT)
    Q_PROPERTY(QVariantList methods READ methods NOTIFY changed)
    Q_PROPERTY(bool processing READ processing NOTIFY changed)

public:
    using PaidCallback = PaymentWaitingController::PaidCallback;

    ResetTrafficSheetController(AccountScreenServices services, std::string tradeNo,
        std::optional<Json> totalAmount, Json methods, PaidCallback onPaid,
        PaymentWaitingController::Notify notify, QObject* parent = nullptr);

    Q_INVOKABLE void selectMethod(int index);
    // "确认支付".
    Q_INVOKABLE void pay();
    // Dragged away or tapped outside: later replies change nothing.
    Q_INVOKABLE void dismiss();

    QCoro::Task<> handlePayment();

    const std::string& tradeNo() const { return tradeNo_; }
    // The money text of the order's amount, or "待确认".
    QString amountText() const;
    // {name, icon, selected} per method in the received order.
    QVariantList methods() const;
    bool processing() const { return processing_; }
    const Json& selectedMethodId() const { return selectedId_; }
    bool dismissed() const { return dismissed_; }

signals:
    void changed();
    // kind: "success", "error" or "info".
    void message(const QString& text, const QString& kind, int durationMs);
    // The checkout gave its address: the sheet closes and the dialog opens.
    void paymentReady(quenzit::PaymentWaitingController* waiting);
    // The order was paid at checkout (from the balance): the sheet closes, no dialog opens.
    void paidAtOnce();

private:
    AccountScreenServices services_;
    std::string tradeNo_;
    std::optional<Json> totalAmount_;
    Json methods_;
    PaidCallback onPaid_;
    PaymentWaitingController::Notify notify_;
    Json selectedId_;
    bool processing_ = false;
    bool dismissed_ = false;
};

} // namespace quenzit
