#pragma once

#include "accel/views/common/account_services.h"
#include "accel/views/common/payment_waiting_controller.h"
#include "common/json/json_reader.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace quenzit {

// The account's order history: the orders as received, paying a pending order through a chosen
// payment method and the order-history payment waiting dialog, and cancelling it. Loads are not
// serialised; each applies its own reply. Work after an awaited request is skipped once the page
// is gone.
class OrdersController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // The open payment method choice: {"tradeNo", "methods": [{"name", "selected"}]};
    // empty while none is open.
    Q_PROPERTY(QVariantMap methodChoice READ methodChoice NOTIFY methodChoiceChanged)

public:
    explicit OrdersController(QObject* parent = nullptr);
    OrdersController(AccountScreenServices services, QObject* parent = nullptr);
    ~OrdersController() override;

    Q_INVOKABLE void start();
    Q_INVOKABLE void loadOrders();
    Q_INVOKABLE void goToPay(const QString& tradeNo);
    // The method dialog: a tapped row, "确定" and "取消" (or an outside tap).
    Q_INVOKABLE void selectMethod(int index);
    Q_INVOKABLE void confirmMethod();
    Q_INVOKABLE void dismissMethods();
    // Runs after the page's confirmation answered yes.
    Q_INVOKABLE void cancelOrder(const QString& tradeNo);

    QCoro::Task<> load();
    QCoro::Task<> pay(std::string tradeNo);
    QCoro::Task<> checkout(std::string tradeNo, Json methodId);
    QCoro::Task<> cancel(std::string tradeNo);
    // The payment methods; empty when the reply is refused, no list, or the request fails.
    QCoro::Task<Json> loadPaymentMethods();

    bool loading() const { return loading_; }
    const Json& orders() const { return orders_; }
    QVariantList cards() const;
    QVariantMap methodChoice() const;
    bool choosingMethod() const { return choice_.has_value(); }

    // One order as its card shows it: "planName", "statusText", "statusColor" (a colour role),
    // "typeText", "amountText", "tradeNo", "dateText", "pending".
    static QVariantMap card(const Json& order);
    // "新购", "续费", "升级", "重置流量", else "其他".
    static std::string typeText(const Json& type);
    // The colour role of a status chip: "amber", "textPrimary", "outline", "success",
    // "featureText".
    static QString statusColor(const Json& status);

signals:
    void changed();
    void methodChoiceChanged();
    // A message for the page's bar.
    void message(const QString& text, const QString& kind, int durationMs);
    // The order's address is known: the page opens the dialog and starts it.
    void paymentReady(quenzit::PaymentWaitingController* waiting);

private:
    struct MethodChoice {
        std::string tradeNo;
        Json methods;
        Json selectedId;
    };

    void notify(const std::string& text, AccountMessageKind kind);

    AccountScreenServices services_;
    Json orders_ = Json::array();
    bool loading_ = true;
    bool started_ = false;
    std::optional<MethodChoice> choice_;
};

} // namespace quenzit
