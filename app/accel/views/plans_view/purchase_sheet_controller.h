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

// The purchase sheet of one plan and one billing period: coupon check, payment method, order,
// checkout, then the plans variant of the payment waiting dialog. The final price is shown only;
// the service prices the order. A reply that arrives after the sheet was dismissed changes
// nothing.
class PurchaseSheetController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString planName READ planName CONSTANT)
    Q_PROPERTY(QString periodText READ periodText CONSTANT)
    Q_PROPERTY(QString priceText READ priceText NOTIFY changed)
    Q_PROPERTY(QString originalPriceText READ originalPriceText NOTIFY changed)
    Q_PROPERTY(QString couponInput READ couponInput WRITE setCouponInput NOTIFY changed)
    Q_PROPERTY(bool verifying READ verifying NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool couponApplied READ couponApplied NOTIFY changed)
    Q_PROPERTY(QString couponName READ couponName NOTIFY changed)
    Q_PROPERTY(QString couponError READ couponError NOTIFY changed)
    Q_PROPERTY(QVariantList methods READ methods NOTIFY changed)
    Q_PROPERTY(int selectedMethodIndex READ selectedMethodIndex NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool canPay READ canPay NOTIFY changed)

public:
    PurchaseSheetController(AccountScreenServices services, Json plan, std::string priceKey,
        std::string periodLabel, Json price, PaymentWaitingController::Notify notify = {},
        QObject* parent = nullptr);

    // Loads the payment methods once.
    Q_INVOKABLE void start();
    Q_INVOKABLE void verifyCoupon();
    Q_INVOKABLE void selectMethod(int index);
    Q_INVOKABLE void submitAndPay();
    // The sheet was dragged away or closed: later replies are dropped.
    Q_INVOKABLE void dismiss();

    QCoro::Task<> loadPaymentMethods();
    QCoro::Task<> verify();
    QCoro::Task<> submit();

    QString planName() const;
    QString periodText() const;
    QString priceText() const;
    QString originalPriceText() const;
    QString couponInput() const { return couponInput_; }
    void setCouponInput(const QString& text);
    bool verifying() const { return verifying_; }
    bool submitting() const { return submitting_; }
    bool couponApplied() const { return coupon_.has_value(); }
    QString couponName() const;
    QString couponError() const { return QString::fromStdString(couponError_.value_or("")); }
    QVariantList methods() const;
    int selectedMethodIndex() const;
    QString errorText() const { return QString::fromStdString(errorText_.value_or("")); }
    bool canPay() const { return !submitting_ && methods_.is_array() && !methods_.empty(); }
    std::int64_t finalPrice() const;

signals:
    void changed();
    // The order is made and its address known: the sheet closes, the dialog opens.
    void paymentReady(quenzit::PaymentWaitingController* waiting);
    // The order was paid at checkout (from the balance): the sheet closes, no dialog opens.
    void paidAtOnce();

private:
    AccountScreenServices services_;
    Json plan_;
    std::string priceKey_;
    std::string periodLabel_;
    Json price_;
    PaymentWaitingController::Notify notify_;
    QString couponInput_;
    bool verifying_ = false;
    bool submitting_ = false;
    bool dismissed_ = false;
    bool started_ = false;
    std::optional<Json> coupon_;
    std::optional<std::string> couponError_;
    Json methods_ = Json::array();
    Json selectedMethodId_;
    std::optional<std::string> errorText_;
};

} // namespace quenzit
