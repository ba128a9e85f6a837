/*
 * Drives the page of one deposit order from loading to checkout. load() fetches the order detail
 * and the payment methods and preselects the first method; handlePayment() posts the trade number
 * with the selected id. The checkout ends in one of three ways: a message on failure, the paid
 * steps at once when the reply already counts as paid, or a PaymentWaitingController handed to the
 * view with the payment address. Both paid routes share one callback, which runs the wallet's
 * reload and then asks the page to close.
 */
#include "accel/views/wallet_view/deposit_order_controller.h"

#include "accel/api/api_client.h"
#include "accel/views/common/account_text.h"
#include "common/time/run_detached.h"

#include <QPointer>

#include <exception>
#include <stdexcept>

namespace quenzit {

DepositOrderController::DepositOrderController(AccountScreenServices services, std::string tradeNo,
    std::int64_t amount, std::optional<std::string> symbol, std::function<void()> paid, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , tradeNo_(std::move(tradeNo))
    , amount_(amount)
    , symbol_(std::move(symbol))
    , paid_(std::move(paid))
{ }

void DepositOrderController::start()
{
    if (started_)
        return;
    started_ = true;
    runDetached(load());
}

QCoro::Task<> DepositOrderController::load()
{
    loading_ = true;
    emit changed();
    // The page can be destroyed during either request, so self is tested after the awaits before a
    // member is touched. The copied services stay usable for the error print.
    QPointer<DepositOrderController> self(this);
    const AccountScreenServices services = services_;
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        // The trade number goes into the address encoded, so it cannot end or extend the query.
        auto detailTask
            = services.api->get("/user/order/detail?trade_no=" + account_text::queryValue(tradeNo_));
        // Both calls are made before either is awaited, so the second is not held back until the
        // first reply arrives.
        auto methodsTask = services.api->get("/user/order/getPaymentMethod");
        const ApiResponse detail = co_await std::move(detailTask);
        const ApiResponse methods = co_await std::move(methodsTask);
        if (!self)
            co_return;
        // The two replies are judged separately: a refused detail still lets the methods show. An
        // exception from either request skips both blocks, and the earlier values stay.
        if (detail.success && detail.data.is_object())
            detail_ = detail.data;
        if (methods.success && methods.data.is_array()) {
            methods_ = methods.data;
            // Loading again moves the selection back to the first method. An empty list leaves
            // selectedId_ as it was, null at first, and handlePayment() refuses null.
            if (!methods_.empty())
                selectedId_ = account_text::paymentMethodId(methods_.front());
        }
    } catch (const std::exception& error) {
        services.print("加载订单详情失败: " + account_text::exceptionText(error));
    }
    if (!self)
        co_return;
    loading_ = false;
    emit changed();
}

void DepositOrderController::selectMethod(int index)
{
    if (index < 0 || index >= static_cast<int>(methods_.size()))
        return;
    selectedId_ = account_text::paymentMethodId(methods_[static_cast<std::size_t>(index)]);
    emit changed();
}

void DepositOrderController::pay()
{
    runDetached(handlePayment());
}

std::optional<std::string> DepositOrderController::paymentAddress(const Json& data)
{
    if (data.is_string())
        return data.get<std::string>();
    if (!data.is_object())
        return std::nullopt;
    const auto url = data.find("url");
    // Only a missing or null "url" falls back to "payment_url". An empty text in "url" is taken as
    // it is, and handlePayment() then reports that no address came.
    const Json* chosen = url != data.end() && !url->is_null() ? &*url : nullptr;
    if (!chosen) {
        const auto fallback = data.find("payment_url");
        chosen = fallback != data.end() && !fallback->is_null() ? &*fallback : nullptr;
    }
    if (!chosen)
        return std::nullopt;
    if (!chosen->is_string())
        throw std::runtime_error("the payment address is no text");
    return chosen->get<std::string>();
}

QCoro::Task<> DepositOrderController::handlePayment()
{
    if (paying_)
        co_return;
    // Tested before paying_ is set, so this early return has no flag to undo.
    if (selectedId_.is_null()) {
        notify("请选择支付方式");
        co_return;
    }
    paying_ = true;
    emit changed();
    QPointer<DepositOrderController> self(this);
    const AccountScreenServices services = services_;
    std::optional<std::string> failure;
    std::optional<std::string> address;
    bool paidAtCheckout = false;
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        Json form = Json::object();
        form["trade_no"] = tradeNo_;
        // The id is copied into the form, so choosing another method while the request runs does
        // not alter this checkout.
        form["method"] = selectedId_;
        const ApiResponse reply
            = co_await services.api->postFormUrlEncoded("/user/order/checkout", std::move(form));
        // Read before the reply is checked for success or null data, which is why the paid branch
        // further down also requires that there is no failure.
        paidAtCheckout = PaymentWaitingController::paidAtCheckout(reply);
        if (!reply.success || reply.data.is_null()) {
            failure = account_text::messageOr(reply.message, "发起支付失败");
        } else if (!paidAtCheckout) {
            // An already paid order needs no address and skips this. An entry that is no text
            // throws here and becomes a failure message through the catch below.
            address = paymentAddress(reply.data);
            if (!address || address->empty()) {
                address.reset();
                failure = "获取支付链接失败";
            }
        }
    } catch (const std::exception& error) {
        failure = "支付失败: " + account_text::exceptionText(error);
    }
    if (!self)
        co_return;
    if (failure)
        notify(*failure);
    // The callback may run long after this coroutine has ended, so it captures the QPointer rather
    // than this and does nothing once the page is gone. The reload comes before the close request,
    // while the page still exists.
    auto onPaid = [self]() -> QCoro::Task<> {
        if (!self)
            co_return;
        if (self->paid_)
            self->paid_();
        emit self->closeRequested();
    };
    if (paidAtCheckout && !failure) {
        // The busy flag is cleared before the paid steps start, since their callback asks the page
        // to close.
        paying_ = false;
        emit changed();
        PaymentWaitingController::runPaidSteps(services, PaymentVariant::deposit, onPaid, {});
        co_return;
    }
    if (address) {
        // The waiting controller is a child of this page and is deleted with it at the latest.
        // address is set only when there is no failure, so a failed checkout never opens the
        // dialog.
        auto* waiting = new PaymentWaitingController(
            services_, PaymentVariant::deposit, tradeNo_, *address, onPaid, {}, this);
        emit paymentReady(waiting);
    }
    paying_ = false;
    emit changed();
}

void DepositOrderController::notify(const std::string& text)
{
    emit message(QString::fromStdString(text), QStringLiteral("info"), 4000);
}

QString DepositOrderController::amountText() const
{
    // The wallet bounds the amount so that its cents fit.
    return QString::fromStdString(
        account_text::moneyText(amount_ * 100, symbol_.value_or(account_text::kYuan)));
}

account_text::OrderStatus DepositOrderController::status() const
{
    // No detail, or no status in it, reads as pending; a status sent as text matches nothing.
    const auto found = detail_.is_object() ? detail_.find("status") : detail_.end();
    if (!detail_.is_object() || found == detail_.end() || found->is_null())
        return account_text::OrderStatus::pending;
    return account_text::orderStatusOf(*found);
}

QString DepositOrderController::statusText() const
{
    return QString::fromStdString(account_text::orderStatusText(status()));
}

QString DepositOrderController::statusColor() const
{
    switch (status()) {
    case account_text::OrderStatus::pending:
        return QStringLiteral("amber");
    case account_text::OrderStatus::activating:
        return QStringLiteral("textPrimary");
    case account_text::OrderStatus::cancelled:
        return QStringLiteral("danger");
    case account_text::OrderStatus::completed:
        return QStringLiteral("success");
    case account_text::OrderStatus::offset:
        return QStringLiteral("textSecondary");
    // An unknown status leaves the switch and takes the outline colour below.
    case account_text::OrderStatus::unknown:
        break;
    }
    return QStringLiteral("outline");
}

QVariantList DepositOrderController::methods() const
{
    QVariantList list;
    for (const Json& method : methods_) {
        const std::string name = account_text::nameOr(method, "未知支付方式");
        // The icon is looked up by the displayed name, fallback included, while the selected mark
        // compares ids. Two methods with the same name are therefore still told apart if their ids
        // differ.
        list.append(QVariantMap {
            {QStringLiteral("name"), QString::fromStdString(name)},
            {QStringLiteral("icon"), QString::fromStdString(account_text::paymentMethodIcon(name))},
            {QStringLiteral("selected"), account_text::paymentMethodId(method) == selectedId_},
        });
    }
    return list;
}

} // namespace quenzit
