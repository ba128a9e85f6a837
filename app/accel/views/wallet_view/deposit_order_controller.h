#pragma once

#include "accel/views/common/account_services.h"
#include "accel/views/common/account_text.h"
#include "accel/views/common/payment_waiting_controller.h"
#include "common/json/json_reader.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quenzit {

// The deposit order page: the order the wallet created, a payment method and the checkout, then
// the deposit variant of the payment waiting dialog. After a payment the wallet reloads and the
// page asks to be closed; after the dialog is given up the page stays and can ask again.
class DepositOrderController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool paying READ paying NOTIFY changed)
    Q_PROPERTY(QString tradeNo READ tradeNo CONSTANT)
    Q_PROPERTY(QString amountText READ amountText CONSTANT)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusColor READ statusColor NOTIFY changed)
    // [{"name", "icon", "selected"}], in the received order.
    Q_PROPERTY(QVariantList methods READ methods NOTIFY changed)

public:
    // `amount` in whole currency units, as the user chose it; `paid` is the wallet's reload.
    DepositOrderController(AccountScreenServices services, std::string tradeNo, std::int64_t amount,
        std::optional<std::string> symbol, std::function<void()> paid, QObject* parent = nullptr);

    Q_INVOKABLE void start();
    Q_INVOKABLE void selectMethod(int index);
    // "立即支付".
    Q_INVOKABLE void pay();

    QCoro::Task<> load();
    QCoro::Task<> handlePayment();

    bool loading() const { return loading_; }
    bool paying() const { return paying_; }
    QString tradeNo() const { return QString::fromStdString(tradeNo_); }
    QString amountText() const;
    account_text::OrderStatus status() const;
    QString statusText() const;
    QString statusColor() const;
    QVariantList methods() const;
    const Json& selectedMethodId() const { return selectedId_; }

    // The address a checkout's data names: the text itself; of a map its "url", or "payment_url"
    // when "url" is missing or null; none otherwise. Throws when the entry taken is no text.
    static std::optional<std::string> paymentAddress(const Json& data);

signals:
    void changed();
    void message(const QString& text, const QString& kind, int durationMs);
    void paymentReady(quenzit::PaymentWaitingController* waiting);
    // The payment is done and the wallet reloading: the page goes.
    void closeRequested();

private:
    void notify(const std::string& text);

    AccountScreenServices services_;
    std::string tradeNo_;
    std::int64_t amount_;
    std::optional<std::string> symbol_;
    std::function<void()> paid_;
    bool loading_ = true;
    bool paying_ = false;
    bool started_ = false;
    Json detail_;
    Json methods_ = Json::array();
    Json selectedId_;
};

} // namespace quenzit
