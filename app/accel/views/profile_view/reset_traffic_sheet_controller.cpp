/*
 * Runs the payment step of a saved traffic reset order: it offers the payment methods, sends the
 * checkout and passes on the result. handlePayment ends in one of three ways: a message that
 * leaves the sheet open for another try, the paid steps at once when the checkout already settled
 * the order, or a PaymentWaitingController holding the payment address. processing_ locks the
 * choice while a checkout is out. dismissed_ is final: once set, no further payment starts and a
 * late reply is dropped.
 */
#include "accel/views/profile_view/reset_traffic_sheet_controller.h"

#include "accel/api/api_client.h"
#include "accel/views/common/account_text.h"
#include "accel/views/profile_view/profile_controller.h"
#include "common/time/run_detached.h"

#include <QPointer>
#include <QVariantMap>

#include <exception>
#include <stdexcept>

namespace quenzit {

namespace {

class ResetCheckoutFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Json resetMethodId(const Json& method)
{
    // Null marks a method without an id; handlePayment refuses to pay with it.
    return method.is_object() && method.contains("id") ? method["id"] : Json();
}

} // namespace

ResetTrafficSheetController::ResetTrafficSheetController(AccountScreenServices services, std::string tradeNo,
    std::optional<Json> totalAmount, Json methods, PaidCallback onPaid,
    PaymentWaitingController::Notify notify, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , tradeNo_(std::move(tradeNo))
    , totalAmount_(std::move(totalAmount))
    , methods_(methods.is_array() ? std::move(methods) : Json::array())
    , onPaid_(std::move(onPaid))
    , notify_(std::move(notify))
{
    // The first method is preselected so that pay works without a tap. If it has no id, the
    // selection stays null and pay asks for a choice.
    if (!methods_.empty())
        selectedId_ = resetMethodId(methods_.front());
}

QString ResetTrafficSheetController::amountText() const
{
    // An unknown amount is shown as pending, so that it is not mistaken for a price of zero.
    if (!totalAmount_)
        return QStringLiteral("待确认");
    return QString::fromStdString(ProfileController::formatMoney(*totalAmount_));
}

QVariantList ResetTrafficSheetController::methods() const
{
    QVariantList list;
    for (const Json& method : methods_) {
        const Json name = method.is_object() && method.contains("name") ? method["name"] : Json();
        const std::string text = name.is_null() ? std::string("未知支付方式") : account_text::textForm(name);
        const Json id = resetMethodId(method);
        QVariantMap row;
        row.insert(QStringLiteral("name"), QString::fromStdString(text));
        // The icon follows the displayed name, not the id, so the fallback name picks the icon
        // too.
        row.insert(QStringLiteral("icon"), QString::fromStdString(account_text::paymentMethodIcon(text)));
        // Two null values compare equal, so without the null test each row lacking an id would
        // look selected while nothing is.
        row.insert(QStringLiteral("selected"), !id.is_null() && id == selectedId_);
        list.append(row);
    }
    return list;
}

void ResetTrafficSheetController::selectMethod(int index)
{
    // index counts the rows in the order methods() returns them. The choice is fixed during a
    // checkout because its id has already been sent.
    if (processing_ || index < 0 || index >= static_cast<int>(methods_.size()))
        return;
    selectedId_ = resetMethodId(methods_[static_cast<std::size_t>(index)]);
    emit changed();
}

void ResetTrafficSheetController::pay()
{
    runDetached(handlePayment());
}

void ResetTrafficSheetController::dismiss()
{
    // Does not cancel a running checkout; handlePayment checks the flag once the reply is in.
    dismissed_ = true;
}

QCoro::Task<> ResetTrafficSheetController::handlePayment()
{
    if (processing_ || dismissed_)
        co_return;
    // Tested before processing_ is raised, so this return leaves the sheet usable.
    if (selectedId_.is_null()) {
        emit message(
            QStringLiteral("请选择支付方式"), QStringLiteral("error"), ProfileController::kMessageMs);
        co_return;
    }
    processing_ = true;
    emit changed();
    QPointer<ResetTrafficSheetController> self(this);
    const AccountScreenServices services = services_;
    std::optional<std::string> failure;
    std::string address;
    bool paidAtCheckout = false;
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        Json form = Json::object();
        form["trade_no"] = tradeNo_;
        form["method"] = selectedId_;
        const ApiResponse checkout
            = co_await services.api->postFormUrlEncoded("/user/order/checkout", std::move(form));
        if (!checkout.success || checkout.data.is_null()) {
            throw ResetCheckoutFailed(checkout.message && !checkout.message->empty()
                    ? *checkout.message
                    : std::string("获取支付链接失败"));
        }
        paidAtCheckout = PaymentWaitingController::paidAtCheckout(checkout);
        const Json& data = checkout.data;
        if (data.is_string())
            address = data.get<std::string>();
        else if (data.is_object()) {
            const Json url = data.contains("url") ? data["url"] : Json();
            // payment_url is read only when url is missing or null.
            const Json chosen = url.is_null() && data.contains("payment_url") ? data["payment_url"] : url;
            address = account_text::textForm(chosen);
        }
        // An order settled at checkout needs no address; for any other an empty one is a failure.
        if (address.empty() && !paidAtCheckout)
            throw ResetCheckoutFailed("支付链接为空");
    } catch (const std::exception& error) {
        failure = account_text::exceptionText(error);
    }
    if (!self)
        co_return;
    // Lowered before the outcome is looked at, so a failed checkout unlocks the method list and
    // pay again.
    processing_ = false;
    emit changed();
    // The user left while the request ran, so neither a message nor a waiting page follows.
    if (dismissed_)
        co_return;
    if (failure) {
        emit message(QString::fromStdString("发起支付失败: " + *failure), QStringLiteral("error"),
            ProfileController::kMessageMs);
        co_return;
    }
    // Set only after a successful checkout, so the same order cannot be sent again from this
    // sheet.
    dismissed_ = true;
    if (paidAtCheckout) {
        // The sheet may go with its view once it closes; the steps keep their own copies.
        const PaidCallback onPaid = onPaid_;
        const PaymentWaitingController::Notify notify = notify_;
        emit paidAtOnce();
        // Uses locals alone, because a slot on paidAtOnce may already have destroyed this object.
        PaymentWaitingController::runPaidSteps(services, PaymentVariant::trafficReset, onPaid, notify);
        co_return;
    }
    // Takes the sheet's parent, not the sheet, as its own, so the wait for payment goes on after
    // the sheet is deleted.
    auto* waiting = new PaymentWaitingController(
        services_, PaymentVariant::trafficReset, tradeNo_, address, onPaid_, notify_, parent());
    emit paymentReady(waiting);
}

} // namespace quenzit
