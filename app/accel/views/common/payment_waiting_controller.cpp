/*
 * Follows one payment from opening its page to the steps due once it is paid. start() opens the
 * page and sets a periodic timer, whose ticks run checkOnce() to ask the service for the order's
 * status. A paid status stops the polling and sets a second timer, which closes the dialog and
 * then runs runPaidSteps(); a cancelled one may stop the polling too. The variants share this path
 * and differ in the rules made at construction and in their paid steps. Once closed_ is set, ticks
 * and resumed checks end without touching the state.
 */
#include "accel/views/common/payment_waiting_controller.h"

#include "accel/api/api_client.h"
#include "accel/views/common/account_changes.h"
#include "accel/views/common/account_text.h"
#include "common/time/run_detached.h"
#include "common/time/timer_source.h"

#include <QPointer>

#include <exception>

namespace quenzit {

namespace { } // namespace

// Starts from texts common to the variants and lets each case change what differs. pollDetail()
// has to run first in its cases, so that a variant's own values are set on top of it.
PaymentWaitingRules PaymentWaitingRules::of(PaymentVariant variant)
{
    PaymentWaitingRules rules;
    rules.paidTitle = "支付成功";
    rules.paidMessage = "支付成功！";
    rules.reopenText = "重新打开支付页面";
    rules.closeText = "取消";
    // A deposit and a traffic reset read the order's detail every 3 s, show a waiting line from
    // the start instead of the checking indicator, and offer to cancel the payment.
    const auto pollDetail = [&rules] {
        rules.useCheckRequest = false;
        rules.interval = std::chrono::milliseconds(3000);
        rules.showsChecking = false;
        rules.closeText = "取消支付";
        rules.initialStatus = "等待支付中...";
    };
    switch (variant) {
    case PaymentVariant::orderHistory:
        rules.stopsOnCancel = false;
        rules.hasMainControl = true;
        break;
    case PaymentVariant::plans:
        rules.hasManualCheck = true;
        rules.reopenText = "在浏览器打开";
        break;
    case PaymentVariant::deposit:
        pollDetail();
        rules.completedOnly = true;
        rules.errorLinePrefix = "检查订单状态失败: ";
        rules.paidTitle = "充值成功";
        rules.hint = "请在浏览器中完成支付\n支付完成后将自动跳转";
        break;
    case PaymentVariant::trafficReset:
        pollDetail();
        rules.errorLinePrefix = "检查重置流量订单状态失败: ";
        rules.paidTitle = "重置成功";
        rules.paidMessage = "支付成功，流量正在重置...";
        rules.hint = "请在浏览器中完成支付\n支付完成后会自动刷新订阅信息";
        break;
    }
    // Only the plan purchase gives up after a number of checks; the others poll while shown.
    if (variant == PaymentVariant::plans)
        rules.tickLimit = 60;
    return rules;
}

// statusMessage_ is filled from rules_, and members are initialised in the order of their
// declaration, so rules_ must stay declared before it.
PaymentWaitingController::PaymentWaitingController(AccountScreenServices services, PaymentVariant variant,
    std::string tradeNo, std::string paymentUrl, PaidCallback onPaid, Notify notify, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , variant_(variant)
    , rules_(PaymentWaitingRules::of(variant))
    , tradeNo_(std::move(tradeNo))
    , paymentUrl_(std::move(paymentUrl))
    , onPaid_(std::move(onPaid))
    , notify_(std::move(notify))
    , statusMessage_(rules_.initialStatus)
{ }

PaymentWaitingController::~PaymentWaitingController()
{
    closed_ = true;
}

// Does nothing once closed, without a timer source or while the timer runs, so a repeated call in
// that time neither opens the page again nor starts a second timer.
void PaymentWaitingController::start()
{
    if (closed_ || timer_ || !services_.timers)
        return;
    openPaymentUrl();
    started_ = true;
    timer_ = services_.timers->startPeriodic(rules_.interval, [this] { onTick(); });
}

void PaymentWaitingController::openPaymentUrl()
{
    // The dialog stays as it is and keeps polling (the user may pay by other means), but says
    // that the page did not open, as the support link does.
    if (!services_.openInBrowser(paymentUrl_))
        emit message(
            QString::fromStdString(unopenedLinkText(paymentUrl_)), QStringLiteral("error"), kMessageMs);
}

void PaymentWaitingController::onTick()
{
    if (closed_)
        return;
    // With a limit of 60, ticks 1 to 60 each ask for a check and tick 61 ends the polling with the
    // timeout text. A tick counts even if its check is skipped because the one before is still
    // running.
    if (rules_.tickLimit && ticks_ >= *rules_.tickLimit) {
        stopPolling();
        statusMessage_ = kTimeoutText;
        emit changed();
        return;
    }
    ++ticks_;
    checkOrderStatus();
}

void PaymentWaitingController::checkOrderStatus()
{
    runDetached(checkOnce());
}

// Null reads as 0, the pending status, so the dialog goes on waiting. A value that is no whole
// number gives none, which checkOnce() treats as no answer.
std::optional<std::int64_t> PaymentWaitingController::statusOf(const Json& status)
{
    if (status.is_null())
        return 0;
    if (!account_text::isNumber(status))
        return std::nullopt;
    return account_text::readNumber(status);
}

std::optional<std::int64_t> PaymentWaitingController::orderStatusOf(const Json& order)
{
    const auto status = order.find("status");
    return statusOf(status == order.end() ? Json() : *status);
}

// One round of asking for the status. An error, a refused request or an unreadable status changes
// nothing but the checking flag, so the next tick simply tries again.
QCoro::Task<> PaymentWaitingController::checkOnce()
{
    // checking_ keeps a slow reply from overlapping with the next tick's request, and paid_ keeps
    // the success steps from being scheduled twice.
    if (checking_ || paid_ || closed_ || !services_.api)
        co_return;
    checking_ = true;
    emit changed();
    // The controller may be destroyed while the request is awaited, so members may be used
    // afterwards only once this pointer has been tested. The prefix and the services are copied
    // into the coroutine because the catch block prints with them before that test.
    QPointer<PaymentWaitingController> self(this);
    const std::string prefix = rules_.errorLinePrefix;
    const AccountScreenServices services = services_;
    std::optional<std::int64_t> status;
    bool answered = false;
    try {
        std::string path = "/user/order/check";
        Json params = Json::object();
        if (rules_.useCheckRequest)
            params["trade_no"] = tradeNo_;
        else
            path = "/user/order/detail?trade_no=" + account_text::queryValue(tradeNo_);
        // The detail request carries the trade number in its path, so its empty parameter object
        // is replaced by null.
        if (params.empty())
            params = nullptr;
        ApiResponse reply = co_await services.api->get(std::move(path), std::move(params));
        if (!self || self->closed_)
            co_return;
        if (reply.success) {
            if (rules_.useCheckRequest) {
                if (reply.data.is_null() || reply.data.is_number())
                    status = statusOf(reply.data);
                else if (reply.data.is_object())
                    status = orderStatusOf(reply.data);
                else
                    throw std::runtime_error("the order status cannot be read from " + reply.data.dump());
                answered = true;
            } else if (!reply.data.is_null()) {
                if (!reply.data.is_object())
                    throw std::runtime_error("the order detail is no object");
                status = orderStatusOf(reply.data);
                answered = true;
            }
        }
    } catch (const std::exception& error) {
        if (!prefix.empty())
            services.print(prefix + account_text::exceptionText(error));
        answered = false;
    }
    // Tested again because an exception from the request skips the test inside the try block.
    if (!self || self->closed_)
        co_return;
    if (answered && status) {
        // 3 is completed and 4 is offset. Both count as paid, except under completedOnly, which
        // the deposit sets: there a 4 leaves the dialog polling.
        const bool paidStatus = *status == 3 || (*status == 4 && !rules_.completedOnly);
        if (paidStatus) {
            stopPolling();
            paid_ = true;
            statusMessage_ = rules_.paidMessage;
            // The delay leaves the paid message in view before the dialog closes. The timer is
            // held by the controller, so finish() also cancels it.
            successTimer_ = services_.timers
                ? services_.timers->startSingleShot(kSuccessDelay, [this] { handlePaymentSuccess(); })
                : nullptr;
        } else if (*status == 2 && rules_.stopsOnCancel) {
            stopPolling();
            statusMessage_ = kCancelledText;
        }
    }
    checking_ = false;
    emit changed();
}

void PaymentWaitingController::handlePaymentSuccess()
{
    if (closed_ || !paid_)
        return;
    // Everything the success steps need outlives the dialog, which goes first.
    const AccountScreenServices services = services_;
    const PaidCallback onPaid = onPaid_;
    const Notify notify = notify_;
    const PaymentVariant variant = variant_;
    // Emits closeRequested, on which a receiver may delete this controller; from here on only the
    // local copies are used.
    finish();
    runPaidSteps(services, variant, onPaid, notify);
}

// Tells whether the checkout reply itself reports the order as settled, which is a "type" of -1.
// The type is looked up in the body of the reply, not in its data; a missing or non-integer type
// means no.
bool PaymentWaitingController::paidAtCheckout(const ApiResponse& checkout)
{
    if (!checkout.success || !checkout.body.is_object())
        return false;
    const auto type = checkout.body.find("type");
    return type != checkout.body.end() && account_text::isNumber(*type)
        && account_text::readNumber(*type) == -1;
}

void PaymentWaitingController::runPaidSteps(
    AccountScreenServices services, PaymentVariant variant, PaidCallback onPaid, Notify notify)
{
    // A bought order brings a subscription: home, where it is imported. The notice goes with the
    // user: the opener's screen is out of view once the shell has switched, so the home shows it.
    const auto importAtHome = [&services, &notify](const std::string& notice) {
        // The notice waits at the home only if the shell can also be switched there; otherwise the
        // opener's own message sink gets it. It is stored before the switch, so a home built by
        // the switch already finds it.
        if (services.toPage && services.changes)
            services.changes->noticeAtHome(notice, AccountMessageKind::success);
        else if (notify)
            notify(notice, AccountMessageKind::success);
        if (services.toPage)
            services.toPage(PageLabel::home);
        if (services.startImport)
            services.startImport();
    };
    switch (variant) {
    case PaymentVariant::orderHistory:
        if (onPaid)
            runDetached(onPaid());
        importAtHome("支付成功！");
        break;
    case PaymentVariant::plans:
        importAtHome("支付成功！正在更新订阅...");
        break;
    case PaymentVariant::deposit:
        if (onPaid)
            runDetached(onPaid());
        break;
    case PaymentVariant::trafficReset:
        // The lambda captures nothing and takes its values as parameters, so the coroutine frame
        // owns them after this function has returned. The callback is awaited first, so the
        // message and the reload signal come after its work; the QPointer covers the signal's
        // object going away meanwhile.
        runDetached(
            [](PaidCallback callback, Notify sink, QPointer<AccountChanges> changes) -> QCoro::Task<> {
                if (callback)
                    co_await callback();
                if (sink)
                    sink("流量重置支付成功", AccountMessageKind::success);
                if (changes)
                    changes->notifyChanged();
            }(onPaid, notify, services.changes));
        // Skips the signal below, since the coroutine sends its own when the callback is done.
        return;
    }
    // The screens that show the expiry, the traffic or the balance load them again now, not at
    // the user's next refresh.
    if (services.changes)
        services.changes->notifyChanged();
}

void PaymentWaitingController::close()
{
    if (closed_)
        return;
    finish();
}

// Ends the checks only: the dialog stays open with its last message, and successTimer_ is left
// alone.
void PaymentWaitingController::stopPolling()
{
    timer_.reset();
}

void PaymentWaitingController::finish()
{
    // Set before the signal, so a receiver that calls close() in response returns at once instead
    // of emitting again.
    closed_ = true;
    timer_.reset();
    successTimer_.reset();
    emit closeRequested();
}

QString PaymentWaitingController::title() const
{
    return QString::fromStdString(paid_ ? rules_.paidTitle : std::string("等待支付"));
}

QString PaymentWaitingController::statusLine() const
{
    if (statusMessage_)
        return QString::fromStdString(*statusMessage_);
    if (variant_ == PaymentVariant::plans && paid_)
        return QStringLiteral("支付已完成");
    return QStringLiteral("请在浏览器中完成支付");
}

} // namespace quenzit
