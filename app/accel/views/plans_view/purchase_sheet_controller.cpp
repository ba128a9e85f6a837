/*
 * Drives a purchase through four service requests: payment methods, an optional coupon check,
 * saving the order, and checkout. Saving yields the trade number that checkout needs, and the
 * checkout reply decides between finishing at once and opening the waiting dialog. Requests run as
 * detached coroutines, so the sheet may be dismissed or destroyed while one is pending; each tests
 * for both after its reply before changing the sheet. dismissed_ is never reset, which makes a
 * sheet usable for one completed purchase only.
 */
#include "accel/views/plans_view/purchase_sheet_controller.h"

#include "accel/api/api_client.h"
#include "accel/views/common/account_text.h"
#include "accel/views/plans_view/plan_rules.h"
#include "common/time/run_detached.h"

#include <QPointer>

#include <exception>
#include <stdexcept>

namespace quenzit {

namespace {

// A failure of a purchase step, shown in its exception form.
class PurchaseStepFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Never returns an empty text as long as the fallback is not empty; verify() relies on this to
// tell failure from success.
std::string purchaseReplyMessage(const ApiResponse& reply, const char* fallback)
{
    return reply.message && !reply.message->empty() ? *reply.message : std::string(fallback);
}

} // namespace

PurchaseSheetController::PurchaseSheetController(AccountScreenServices services, Json plan,
    std::string priceKey, std::string periodLabel, Json price, PaymentWaitingController::Notify notify,
    QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , plan_(std::move(plan))
    , priceKey_(std::move(priceKey))
    , periodLabel_(std::move(periodLabel))
    , price_(std::move(price))
    , notify_(std::move(notify))
{ }

// The flag is set before loading, so a failed load is not repeated by another call.
void PurchaseSheetController::start()
{
    if (started_)
        return;
    started_ = true;
    runDetached(loadPaymentMethods());
}

// Failures are not shown on the sheet: the list stays empty and canPay() therefore stays false.
QCoro::Task<> PurchaseSheetController::loadPaymentMethods()
{
    if (!services_.api)
        co_return;
    QPointer<PurchaseSheetController> self(this);
    // A copy, because the catch block prints through it and may run after the sheet is destroyed.
    const AccountScreenServices services = services_;
    try {
        const ApiResponse reply = co_await services.api->get("/user/order/getPaymentMethod");
        if (!self || dismissed_)
            co_return;
        if (reply.success && reply.data.is_array()) {
            methods_ = reply.data;
            // The first method is preselected. If it has no id the selection is null, which
            // submit() answers by asking for a method.
            if (!methods_.empty()) {
                const Json& first = methods_.front();
                selectedMethodId_ = first.is_object() && first.contains("id") ? first["id"] : Json();
            }
            emit changed();
        }
    } catch (const std::exception& error) {
        services.print(std::string("[购买] 加载支付方式异常: ") + account_text::exceptionText(error));
    }
}

void PurchaseSheetController::verifyCoupon()
{
    runDetached(verify());
}

// Ignored while another check or a submission runs, so that coupon_ cannot change under an order
// being placed. A blank input removes the applied coupon without asking the service.
QCoro::Task<> PurchaseSheetController::verify()
{
    if (verifying_ || submitting_ || dismissed_)
        co_return;
    const std::string code = couponInput_.trimmed().toStdString();
    if (code.empty()) {
        couponError_ = "请输入优惠券码";
        coupon_.reset();
        emit changed();
        co_return;
    }
    verifying_ = true;
    couponError_.reset();
    emit changed();
    QPointer<PurchaseSheetController> self(this);
    std::optional<Json> coupon;
    std::string failure;
    try {
        if (!services_.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        const Json planId = plan_.is_object() && plan_.contains("id") ? plan_["id"] : Json();
        Json body = Json::object();
        body["code"] = code;
        body["plan_id"] = planId;
        const ApiResponse reply = co_await services_.api->post("/user/coupon/check", std::move(body));
        if (reply.success && reply.data.is_object())
            coupon = reply.data;
        else
            failure = purchaseReplyMessage(reply, "优惠券无效");
    } catch (const std::exception&) {
        failure = "验证失败";
    }
    if (!self || dismissed_)
        co_return;
    // Replaces the earlier result either way, so a rejected code also removes a coupon accepted
    // before it.
    coupon_ = coupon;
    // An empty failure means a coupon was received, since each failing path above sets a text.
    couponError_ = failure.empty() ? std::nullopt : std::optional<std::string>(failure);
    verifying_ = false;
    emit changed();
}

// The index is a row of methods(). Locked during submission so the sheet keeps showing the method
// that is being paid with.
void PurchaseSheetController::selectMethod(int index)
{
    if (submitting_ || index < 0 || index >= static_cast<int>(methods_.size()))
        return;
    const Json& method = methods_[static_cast<std::size_t>(index)];
    selectedMethodId_ = method.is_object() && method.contains("id") ? method["id"] : Json();
    emit changed();
}

void PurchaseSheetController::submitAndPay()
{
    runDetached(submit());
}

// Saves the order, then checks it out, and hands over to the payment steps. A failure in either
// request unlocks the sheet with an error text, so the user can try again; that attempt saves a
// new order.
QCoro::Task<> PurchaseSheetController::submit()
{
    if (submitting_ || dismissed_ || !canPay())
        co_return;
    if (selectedMethodId_.is_null()) {
        errorText_ = "请选择支付方式";
        emit changed();
        co_return;
    }
    submitting_ = true;
    errorText_.reset();
    emit changed();
    QPointer<PurchaseSheetController> self(this);
    // This copy and the local method id below let the coroutine go on after a co_await without
    // reading members of a sheet that may be gone.
    const AccountScreenServices services = services_;
    std::optional<std::string> failure;
    std::string tradeNo;
    std::string paymentUrl;
    bool paidAtCheckout = false;
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        // No amount is sent: the order names the plan, the period and perhaps a coupon, and
        // finalPrice() stays a display value.
        Json order = Json::object();
        order["plan_id"] = plan_.is_object() && plan_.contains("id") ? plan_["id"] : Json();
        order["period"] = priceKey_;
        // The code in the input now, which may differ from the one checked.
        const std::string code = couponInput_.trimmed().toStdString();
        if (coupon_ && !code.empty())
            order["coupon_code"] = code;
        // Taken before the first request, so checkout uses the method that was selected when the
        // user submitted.
        const Json method = selectedMethodId_;
        const ApiResponse saved = co_await services.api->post("/user/order/save", order);
        if (!saved.success || saved.data.is_null())
            throw PurchaseStepFailed(purchaseReplyMessage(saved, "创建订单失败"));
        tradeNo = account_text::textForm(saved.data);
        // Dismissing the sheet while the order is being saved stops here: the order exists at the
        // service, but checkout is not requested.
        if (!self || dismissed_)
            co_return;
        Json form = Json::object();
        form["trade_no"] = tradeNo;
        form["method"] = method;
        const ApiResponse checkout
            = co_await services.api->postFormUrlEncoded("/user/order/checkout", std::move(form));
        if (!checkout.success || checkout.data.is_null())
            throw PurchaseStepFailed(purchaseReplyMessage(checkout, "获取支付链接失败"));
        paidAtCheckout = PaymentWaitingController::paidAtCheckout(checkout);
        paymentUrl = account_text::textForm(checkout.data);
    } catch (const std::exception& error) {
        // Caught here because the coroutine runs detached. The prefix is put before step failures
        // and network errors alike.
        failure = "支付失败: " + account_text::exceptionText(error);
    }
    if (!self || dismissed_)
        co_return;
    submitting_ = false;
    if (failure) {
        errorText_ = failure;
        emit changed();
        co_return;
    }
    // Set before the signals go out. With submitting_ already false, canPay() is true again, and
    // this flag is what keeps submit() from placing a second order.
    dismissed_ = true;
    emit changed();
    if (paidAtCheckout) {
        // The sheet may go with its view once it closes; the steps keep their own copies.
        const PaymentWaitingController::Notify notify = notify_;
        emit paidAtOnce();
        // The signal above may have destroyed the sheet, so only locals are used from here on.
        PaymentWaitingController::runPaidSteps(services, PaymentVariant::plans, {}, notify);
        co_return;
    }
    // Owned by the sheet's parent rather than the sheet, so the dialog's controller survives when
    // the sheet is deleted on closing.
    auto* waiting = new PaymentWaitingController(
        services_, PaymentVariant::plans, tradeNo, paymentUrl, {}, notify_, parent());
    emit paymentReady(waiting);
}

// Requests already sent are not cancelled; their replies are ignored when they arrive.
void PurchaseSheetController::dismiss()
{
    dismissed_ = true;
}

QString PurchaseSheetController::planName() const
{
    if (plan_.is_object() && plan_.contains("name") && plan_["name"].is_string())
        return QString::fromStdString(plan_["name"].get<std::string>());
    return QStringLiteral("套餐");
}

// The one-time period shows a validity text in place of its label.
QString PurchaseSheetController::periodText() const
{
    return QString::fromStdString(priceKey_ == "onetime_price" ? std::string("永久有效") : periodLabel_);
}

// Without a coupon a null is passed, which leaves the price as it is. With an amount of 300 off a
// price of 1000 cents the result is 700.
std::int64_t PurchaseSheetController::finalPrice() const
{
    return plan_rules::discountedPrice(price_, coupon_.value_or(Json()));
}

QString PurchaseSheetController::priceText() const
{
    return QString::fromStdString(account_text::moneyText(finalPrice()));
}

// Empty unless the coupon really lowers the price, so a discount of zero does not show the same
// amount twice.
QString PurchaseSheetController::originalPriceText() const
{
    if (!coupon_ || finalPrice() >= account_text::readCents(price_))
        return {};
    return QString::fromStdString(plan_rules::formatPriceWithDecimal(price_));
}

// Unchanged text emits nothing, which keeps a two-way bound text field from triggering itself.
void PurchaseSheetController::setCouponInput(const QString& text)
{
    if (couponInput_ == text)
        return;
    couponInput_ = text;
    emit changed();
}

// coupon_ is an object whenever it is set, as verify() accepts no other reply data. A missing or
// empty name falls back to a general text.
QString PurchaseSheetController::couponName() const
{
    if (coupon_ && coupon_->contains("name") && (*coupon_)["name"].is_string()
        && !(*coupon_)["name"].get<std::string>().empty())
        return QString::fromStdString((*coupon_)["name"].get<std::string>());
    return QStringLiteral("优惠券已应用");
}

// Gives one entry per method, nameless ones included, so that rows keep matching the indices of
// selectMethod() and selectedMethodIndex().
QVariantList PurchaseSheetController::methods() const
{
    QVariantList list;
    for (const Json& method : methods_) {
        const Json name = method.is_object() && method.contains("name") ? method["name"] : Json();
        const std::string text = name.is_string() ? name.get<std::string>() : std::string();
        list.append(QString::fromStdString(text.empty() ? std::string("支付") : text));
    }
    return list;
}

// Finds the row by id, because the selection is stored as an id and not as a position. Returns -1
// when nothing is selected; if two methods shared an id, the first would be reported.
int PurchaseSheetController::selectedMethodIndex() const
{
    if (selectedMethodId_.is_null())
        return -1;
    for (std::size_t i = 0; i < methods_.size(); ++i) {
        const Json& method = methods_[i];
        if (method.is_object() && method.contains("id") && method["id"] == selectedMethodId_)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace quenzit
