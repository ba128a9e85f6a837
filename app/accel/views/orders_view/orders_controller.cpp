/*
 * Fetches the order history and shapes it into card maps, and takes an order through payment or
 * cancellation. Paying runs in stages: the methods are fetched and held in choice_, confirming
 * empties choice_ and starts the checkout, and the checkout ends in a message, the paid steps or a
 * waiting controller handed to the page. The page's calls start coroutines through runDetached, so
 * they return before the reply has been handled. Since the controller can be destroyed while a
 * request is pending, the coroutines hold a QPointer to it and test that before touching members
 * again.
 */
#include "accel/views/orders_view/orders_controller.h"

#include "accel/api/api_client.h"
#include "accel/api/user_api.h"
#include "accel/views/common/account_text.h"
#include "common/time/run_detached.h"

#include <QPointer>

#include <exception>
#include <stdexcept>

namespace quenzit {

namespace {

// Looks up a member without copying it. The result refers either into `order`, so `order` must
// outlive it, or to a shared static null, which is what a missing key or an order that is no
// object yields.
const Json& ordersMember(const Json& order, const char* key)
{
    static const Json none;
    if (!order.is_object())
        return none;
    const auto found = order.find(key);
    return found == order.end() ? none : *found;
}

QString ordersKindName(AccountMessageKind kind)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a kind is added; until it is handled, such a kind reads as "info".
    switch (kind) {
    case AccountMessageKind::success:
        return QStringLiteral("success");
    case AccountMessageKind::error:
        return QStringLiteral("error");
    case AccountMessageKind::info:
        break;
    }
    return QStringLiteral("info");
}

} // namespace

OrdersController::OrdersController(QObject* parent)
    : OrdersController(AccountScreenServices::installed(), parent)
{ }

OrdersController::OrdersController(AccountScreenServices services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{ }

OrdersController::~OrdersController() = default;

void OrdersController::start()
{
    // Only the first call loads, so a page may call this each time it is shown. Later refreshes go
    // through loadOrders, which has no such guard.
    if (started_)
        return;
    started_ = true;
    loadOrders();
}

void OrdersController::loadOrders()
{
    runDetached(load());
}

QCoro::Task<> OrdersController::load()
{
    loading_ = true;
    emit changed();
    QPointer<OrdersController> self(this);
    // A copy in the coroutine frame: the request and the print in the catch block may run after
    // the controller, and services_ with it, is gone.
    const AccountScreenServices services = services_;
    // Stays empty when the request throws, is refused or brings null data, and then the orders
    // already on screen are kept. Successful data that is no array becomes an empty list and does
    // replace them.
    std::optional<Json> received;
    try {
        if (!services.userApi)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        const ApiResponse reply = co_await services.userApi->getOrders();
        if (reply.success && !reply.data.is_null())
            received = reply.data.is_array() ? reply.data : Json::array();
    } catch (const std::exception& error) {
        services.print("加载订单失败: " + account_text::exceptionText(error));
    }
    // Must come before any member is used, as the page may have been closed during the await.
    if (!self)
        co_return;
    if (received)
        orders_ = std::move(*received);
    loading_ = false;
    emit changed();
}

void OrdersController::goToPay(const QString& tradeNo)
{
    // The coroutine takes a std::string by value, so it owns the number after the caller's QString
    // reference has ended.
    runDetached(pay(tradeNo.toStdString()));
}

QCoro::Task<Json> OrdersController::loadPaymentMethods()
{
    // Past the await this coroutine works only on its locals and never on `this`, which lets it
    // finish after the controller is destroyed; the caller does its own check for that.
    const AccountScreenServices services = services_;
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        const ApiResponse reply = co_await services.api->get("/user/order/getPaymentMethod");
        // A refusal or a reply that is no array falls through to the empty array at the end, the
        // same result as an exception, so callers have one case to test.
        if (reply.success && reply.data.is_array())
            co_return reply.data;
    } catch (const std::exception& error) {
        services.print("加载支付方式失败: " + account_text::exceptionText(error));
    }
    co_return Json::array();
}

QCoro::Task<> OrdersController::pay(std::string tradeNo)
{
    QPointer<OrdersController> self(this);
    Json methods = co_await loadPaymentMethods();
    // With no methods no dialog opens and no message is sent; the failure of a request has only
    // been printed.
    if (!self || methods.empty())
        co_return;
    MethodChoice choice;
    choice.tradeNo = std::move(tradeNo);
    // The first method is preselected. This has to read the list before the next line moves it
    // away.
    choice.selectedId = account_text::paymentMethodId(methods.front());
    choice.methods = std::move(methods);
    choice_ = std::move(choice);
    emit methodChoiceChanged();
}

void OrdersController::selectMethod(int index)
{
    // The index comes from the page and may be stale: the choice can have been closed or replaced
    // by a shorter list since the row was drawn.
    if (!choice_ || index < 0 || index >= static_cast<int>(choice_->methods.size()))
        return;
    choice_->selectedId = account_text::paymentMethodId(choice_->methods[static_cast<std::size_t>(index)]);
    emit methodChoiceChanged();
}

void OrdersController::confirmMethod()
{
    if (!choice_)
        return;
    // The choice is taken out and cleared before anything else happens, so the dialog closes at
    // once and a second confirm finds nothing, rather than sending a second checkout. The local
    // copy also stays valid whatever the signal's receivers do to choice_.
    MethodChoice choice = std::move(*choice_);
    choice_.reset();
    emit methodChoiceChanged();
    // A first method without an id leaves nothing chosen: the answer is none.
    if (choice.selectedId.is_null())
        return;
    runDetached(checkout(std::move(choice.tradeNo), std::move(choice.selectedId)));
}

void OrdersController::dismissMethods()
{
    if (!choice_)
        return;
    choice_.reset();
    emit methodChoiceChanged();
}

QCoro::Task<> OrdersController::checkout(std::string tradeNo, Json methodId)
{
    QPointer<OrdersController> self(this);
    const AccountScreenServices services = services_;
    std::optional<std::string> address;
    bool paidAtCheckout = false;
    // The fallback text, used as it stands when the request throws; a refusal or null data
    // replaces it with the reply's own message where messageOr finds one.
    std::string failure = "获取支付链接失败";
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        Json form = Json::object();
        // tradeNo is copied, not moved, because the waiting controller needs it after the reply.
        form["trade_no"] = tradeNo;
        form["method"] = methodId;
        const ApiResponse reply
            = co_await services.api->postFormUrlEncoded("/user/order/checkout", std::move(form));
        // Read from the whole reply while it is in scope; the decision it feeds is taken only
        // after the controller is known to be alive and an address was received.
        paidAtCheckout = PaymentWaitingController::paidAtCheckout(reply);
        if (reply.success && !reply.data.is_null())
            address = account_text::textForm(reply.data);
        else
            failure = account_text::messageOr(reply.message, failure);
    } catch (const std::exception& error) {
        services.print("获取支付链接失败: " + account_text::exceptionText(error));
    }
    if (!self)
        co_return;
    if (!address) {
        notify(failure, AccountMessageKind::info);
        co_return;
    }
    // Both callbacks capture the QPointer instead of `this`, so a call that arrives after the page
    // is gone does nothing.
    auto onPaid = [self]() -> QCoro::Task<> {
        if (self)
            self->loadOrders();
        co_return;
    };
    auto notice = [self](const std::string& text, AccountMessageKind kind) {
        if (self)
            self->notify(text, kind);
    };
    // An order already settled by the checkout itself needs no waiting dialog: its follow-up steps
    // run here and paymentReady is not emitted.
    if (paidAtCheckout) {
        PaymentWaitingController::runPaidSteps(services, PaymentVariant::orderHistory, onPaid, notice);
        co_return;
    }
    // Parented to this controller, so it is destroyed with the controller at the latest, even if
    // no receiver takes it up.
    auto* waiting = new PaymentWaitingController(
        services_, PaymentVariant::orderHistory, tradeNo, *address, onPaid, notice, this);
    emit paymentReady(waiting);
}

void OrdersController::cancelOrder(const QString& tradeNo)
{
    runDetached(cancel(tradeNo.toStdString()));
}

QCoro::Task<> OrdersController::cancel(std::string tradeNo)
{
    QPointer<OrdersController> self(this);
    const AccountScreenServices services = services_;
    bool cancelled = false;
    std::string failure = "取消失败";
    try {
        if (!services.api)
            throw std::runtime_error(ApiClient::kNoBaseUrlText);
        Json body = Json::object();
        body["trade_no"] = tradeNo;
        const ApiResponse reply = co_await services.api->post("/user/order/cancel", std::move(body));
        cancelled = reply.success;
        if (!cancelled)
            failure = account_text::messageOr(reply.message, failure);
    } catch (const std::exception& error) {
        // A failure the client raises itself reads like a refusal without a message.
        services.print("取消订单失败: " + account_text::exceptionText(error));
    }
    if (!self)
        co_return;
    if (!cancelled) {
        notify(failure, AccountMessageKind::error);
        co_return;
    }
    // The list is fetched again rather than edited in place, so the card's new status is the one
    // the server reports.
    notify("订单已取消", AccountMessageKind::success);
    loadOrders();
}

void OrdersController::notify(const std::string& text, AccountMessageKind kind)
{
    // The last argument is the display time in milliseconds, the same for every kind.
    emit message(QString::fromStdString(text), ordersKindName(kind), 4000);
}

std::string OrdersController::typeText(const Json& type)
{
    // Tested before the switch so that a missing or non-numeric type gets the fallback label
    // without being read as a number.
    if (!account_text::isNumber(type))
        return "其他";
    switch (account_text::readNumber(type)) {
    case 1:
        return "新购";
    case 2:
        return "续费";
    case 3:
        return "升级";
    case 4:
        return "重置流量";
    default:
        return "其他";
    }
}

QString OrdersController::statusColor(const Json& status)
{
    switch (account_text::orderStatusOf(status)) {
    case account_text::OrderStatus::pending:
        return QStringLiteral("amber");
    case account_text::OrderStatus::activating:
        return QStringLiteral("textPrimary");
    case account_text::OrderStatus::completed:
        return QStringLiteral("success");
    case account_text::OrderStatus::offset:
        return QStringLiteral("featureText");
    case account_text::OrderStatus::cancelled:
    // Cancelled and unrecognised statuses share the neutral colour role; the status text is what
    // can tell them apart.
    case account_text::OrderStatus::unknown:
        break;
    }
    return QStringLiteral("outline");
}

// Builds the map from whatever the order holds: absent or mistyped members turn into fallback
// values, so one malformed order does not keep the others from being listed. The references taken
// here point into `order` and are used only within the call.
QVariantMap OrdersController::card(const Json& order)
{
    const Json& plan = ordersMember(order, "plan");
    const Json& status = ordersMember(order, "status");
    // Anything but a string ends up as an empty tradeNo in the map.
    const Json& tradeNo = ordersMember(order, "trade_no");
    const account_text::OrderStatus kind = account_text::orderStatusOf(status);
    // Not a number (a text) counts as absent.
    const Json& amount = ordersMember(order, "total_amount");
    return {
        {QStringLiteral("planName"), QString::fromStdString(account_text::nameOr(plan, "未知套餐"))},
        {QStringLiteral("statusText"), QString::fromStdString(account_text::orderStatusText(kind))},
        {QStringLiteral("statusColor"), statusColor(status)},
        {QStringLiteral("typeText"), QString::fromStdString(typeText(ordersMember(order, "type")))},
        {QStringLiteral("amountText"),
            QString::fromStdString(account_text::moneyText(amount.is_number() ? amount : Json()))},
        {QStringLiteral("tradeNo"),
            QString::fromStdString(tradeNo.is_string() ? tradeNo.get<std::string>() : std::string())},
        {QStringLiteral("dateText"),
            QString::fromStdString(account_text::dateText(ordersMember(order, "created_at")))},
        {QStringLiteral("pending"), kind == account_text::OrderStatus::pending},
    };
}

// Rebuilt on each read of the property, in the order the server sent; nothing is cached, so a
// change to orders_ needs only the changed signal.
QVariantList OrdersController::cards() const
{
    QVariantList list;
    for (const Json& order : orders_)
        list.append(card(order));
    return list;
}

QVariantMap OrdersController::methodChoice() const
{
    if (!choice_)
        return {};
    QVariantList methods;
    for (const Json& method : choice_->methods) {
        const Json id = account_text::paymentMethodId(method);
        const std::string name = account_text::nameOr(method, "支付");
        // The mark is found by comparing ids, not positions, so methods that share an id are
        // marked together.
        methods.append(QVariantMap {
            {QStringLiteral("name"), QString::fromStdString(name)},
            {QStringLiteral("selected"), id == choice_->selectedId},
        });
    }
    return {{QStringLiteral("tradeNo"), QString::fromStdString(choice_->tradeNo)},
        {QStringLiteral("methods"), methods}};
}

} // namespace quenzit
