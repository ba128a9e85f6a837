#pragma once

#include "accel/views/common/account_services.h"
#include "common/json/json_reader.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quenzit {

class Timer;
struct ApiResponse;

// The four openers of the payment waiting dialog. They share one flow and differ in the rows of
// PaymentWaitingRules.
enum class PaymentVariant { orderHistory, plans, deposit, trafficReset };

struct PaymentWaitingRules {
    // GET "/user/order/check" with the trade number as parameter; else "/user/order/detail".
    bool useCheckRequest = true;
    std::chrono::milliseconds interval {5000};
    // Checks the timer may start; the tick after the last one ends the polling with the time-out
    // message. None: the dialog polls for as long as it is shown.
    std::optional<int> tickLimit;
    bool completedOnly = false; // paid set {3} instead of {3, 4}
    bool stopsOnCancel = true;
    bool showsChecking = true;
    bool hasManualCheck = false;
    bool hasMainControl = false; // "检查支付状态" / "完成"
    std::string errorLinePrefix; // empty: errors are dropped silently
    std::string paidTitle;
    std::string paidMessage;
    std::string hint;
    std::string reopenText;
    std::string closeText;
    std::optional<std::string> initialStatus;

    static PaymentWaitingRules of(PaymentVariant variant);
};

// One payment waiting dialog: opens the payment page, polls the order on the injected timers and,
// once paid, runs the opener's callback and the variant's success steps. The dialog's view
// closes on closeRequested; closing (or destroying the controller) stops every timer, and a
// reply that arrives afterwards changes nothing.
class PaymentWaitingController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString tradeNo READ tradeNo CONSTANT)
    Q_PROPERTY(QString paymentUrl READ paymentUrl CONSTANT)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool showsChecking READ showsChecking CONSTANT)
    Q_PROPERTY(bool paid READ paid NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString reopenText READ reopenText CONSTANT)
    Q_PROPERTY(QString closeText READ closeText CONSTANT)
    Q_PROPERTY(bool showsTradeNo READ showsTradeNo CONSTANT)
    Q_PROPERTY(bool hasManualCheck READ hasManualCheck NOTIFY changed)
    Q_PROPERTY(bool hasMainControl READ hasMainControl CONSTANT)

public:
    // The opener's reaction to a payment; the traffic-reset variant waits for it.
    using PaidCallback = std::function<QCoro::Task<>()>;
    // Where the success notices go: the opener's message bar, which outlives the dialog. A
    // payment that switches the shell to the account home leaves its notice there instead
    // (AccountChanges::noticeAtHome); without a shell or changes to hand it to, it comes here.
    using Notify = std::function<void(const std::string& text, AccountMessageKind kind)>;

    static constexpr const char* kTimeoutText = "轮询超时，请手动检查";
    static constexpr const char* kCancelledText = "订单已取消";
    static constexpr std::chrono::milliseconds kSuccessDelay {500};
    // How long a message of the dialog's own stays up.
    static constexpr int kMessageMs = 4000;

    // A checkout whose "type" is -1: the order was paid on the spot (from the balance); "data" is
    // then true, no payment address.
    static bool paidAtCheckout(const ApiResponse& checkout);
    // What the dialog does once it sees the order paid, for an order paid at checkout: the
    // variant's success steps, with no dialog and no payment page.
    static void runPaidSteps(
        AccountScreenServices services, PaymentVariant variant, PaidCallback onPaid, Notify notify);

    PaymentWaitingController(AccountScreenServices services, PaymentVariant variant, std::string tradeNo,
        std::string paymentUrl, PaidCallback onPaid = {}, Notify notify = {}, QObject* parent = nullptr);
    ~PaymentWaitingController() override;

    // Opening: the payment page, then the timer; the first check goes out one interval later.
    Q_INVOKABLE void start();
    // Opens the payment address in the browser when it is an http or https address; else, or when
    // nothing opened it, says so (message).
    Q_INVOKABLE void openPaymentUrl();
    Q_INVOKABLE void checkOrderStatus();
    Q_INVOKABLE void handlePaymentSuccess();
    // The close control: stops polling, sends nothing, calls nothing.
    Q_INVOKABLE void close();

    QCoro::Task<> checkOnce();

    PaymentVariant variant() const { return variant_; }
    const PaymentWaitingRules& rules() const { return rules_; }
    QString tradeNo() const { return QString::fromStdString(tradeNo_); }
    QString paymentUrl() const { return QString::fromStdString(paymentUrl_); }
    bool checking() const { return checking_; }
    bool showsChecking() const { return rules_.showsChecking; }
    bool paid() const { return paid_; }
    bool polling() const { return timer_ != nullptr; }
    bool closed() const { return closed_; }
    int ticks() const { return ticks_; }
    QString title() const;
    QString statusLine() const;
    std::optional<std::string> statusMessage() const { return statusMessage_; }
    QString hint() const { return QString::fromStdString(rules_.hint); }
    QString reopenText() const { return QString::fromStdString(rules_.reopenText); }
    QString closeText() const { return QString::fromStdString(rules_.closeText); }
    bool showsTradeNo() const { return variant_ == PaymentVariant::plans; }
    // A dialog whose polling stopped before the order was paid (a cancelled order, the plans
    // variant's last check) always lets the user check by hand.
    bool hasManualCheck() const
    {
        return rules_.hasManualCheck || (!paid_ && !closed_ && !polling() && started_);
    }
    bool hasMainControl() const { return rules_.hasMainControl; }

signals:
    void changed();
    void closeRequested();
    // A line for the message bar over the dialog: kind "error".
    void message(const QString& text, const QString& kind, int durationMs);

private:
    void onTick();
    void stopPolling();
    void finish();
    // The reported status, or none when it is no number (a text never matches).
    static std::optional<std::int64_t> statusOf(const Json& status);
    // The status field of an order object, read as above; an order without one reports null.
    static std::optional<std::int64_t> orderStatusOf(const Json& order);

    AccountScreenServices services_;
    PaymentVariant variant_;
    PaymentWaitingRules rules_;
    std::string tradeNo_;
    std::string paymentUrl_;
    PaidCallback onPaid_;
    Notify notify_;
    std::unique_ptr<Timer> timer_;
    std::unique_ptr<Timer> successTimer_;
    bool checking_ = false;
    bool paid_ = false;
    bool closed_ = false;
    bool started_ = false;
    int ticks_ = 0;
    std::optional<std::string> statusMessage_;
};

} // namespace quenzit
