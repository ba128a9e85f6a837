/*
 * Follows a deposit order from the loaded detail through the checkout to the end of the payment,
 * against the fake account service. A test opens an order page, or lets the wallet make one, and
 * records the page's signals in the fixture: messages, the waiting dialog and requests to close.
 * Paying sends a checkout whose reply decides between a dialog with an address, a message, and an
 * order already paid. The dialog then opens the browser and polls on the fixture's timers, which
 * the tests move forward by hand.
 */
#include "accel/views/wallet_view/deposit_order_controller.h"
#include "accel/views/wallet_view/wallet_controller.h"

#include "screen_fixture.h"

#include <QPointer>

#include <memory>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

class DepositOrderTest : public ScreenFixture {
protected:
    // The signals are connected before start(), so nothing emitted during the load is missed. The
    // last constructor argument is the callback with which the page asks its opener to reload;
    // here it just counts.
    std::unique_ptr<DepositOrderController> open(std::string tradeNo)
    {
        auto order = std::make_unique<DepositOrderController>(
            services(), std::move(tradeNo), 50, std::nullopt, [this] { ++reloads_; });
        watch(*order);
        order->start();
        EXPECT_TRUE(until([&] { return !order->loading(); }));
        return order;
    }
    // The lambdas write into the fixture and are connected without a context object, so they stay
    // connected until the order is destroyed. Any order passed in must therefore not emit after
    // the fixture is gone.
    void watch(DepositOrderController& order)
    {
        QObject::connect(&order, &DepositOrderController::message,
            [this](const QString& text, const QString&, int) { messages_.push_back(text.toStdString()); });
        QObject::connect(&order, &DepositOrderController::paymentReady,
            [this](PaymentWaitingController* waiting) { waiting_ = waiting; });
        QObject::connect(&order, &DepositOrderController::closeRequested, [this] { ++closes_; });
    }
    // "立即支付" until the page is done with it.
    void pay(DepositOrderController& order)
    {
        // Counting first makes the wait need a new checkout. Several tests pay more than once on
        // one page, and an earlier request would otherwise satisfy the condition.
        const std::size_t before = requestsTo("/user/order/checkout");
        order.pay();
        ASSERT_TRUE(until([&] { return requestsTo("/user/order/checkout") > before && !order.paying(); }));
    }
    // A deposit the fake holds, made as the wallet makes it.
    std::string depositOrder()
    {
        // The order goes to the front of the list with status 0, still unpaid, and 5000 cents, the
        // 50 that open() passes. Its number holds a space, "&" and "=" on purpose, the characters
        // that would break an unencoded query or form.
        fake_.data().orders.insert(fake_.data().orders.begin(),
            Json {{"trade_no", "D 1&x=2"}, {"period", "deposit"}, {"status", 0}, {"total_amount", 5000}});
        return "D 1&x=2";
    }

    std::vector<std::string> messages_;
    // A QPointer turns null when the dialog is destroyed, so a test can hold it without owning the
    // dialog.
    QPointer<PaymentWaitingController> waiting_;
    int reloads_ = 0;
    int closes_ = 0;
};

TEST_F(DepositOrderTest, LoadsTheOrderWithAnEncodedTradeNumberAndSelectsTheFirstMethod)
{
    auto order = open(depositOrder());
    // The trade number cannot end or extend the query it goes in.
    EXPECT_EQ(fake_.requestsTo("/user/order/detail").back().query, "trade_no=D%201%26x%3D2");
    EXPECT_EQ(order->statusText().toStdString(), "待支付");
    // The first method is selected as soon as the list has loaded, without a call to
    // selectMethod(), so an order can be paid right away.
    const QVariantList methods = order->methods();
    ASSERT_EQ(methods.size(), 3);
    EXPECT_TRUE(methods[0].toMap()["selected"].toBool());
    EXPECT_EQ(methods[0].toMap()["icon"].toString().toStdString(), "wallet");
    EXPECT_EQ(methods[1].toMap()["icon"].toString().toStdString(), "chat");
    EXPECT_EQ(methods[2].toMap()["icon"].toString().toStdString(), "currency_bitcoin");
    // Selection is exclusive: marking entry 2 takes the mark off entry 0.
    order->selectMethod(2);
    EXPECT_TRUE(order->methods()[2].toMap()["selected"].toBool());
    EXPECT_FALSE(order->methods()[0].toMap()["selected"].toBool());
}

TEST_F(DepositOrderTest, TheStatusBadgeFollowsTheDetail)
{
    // A missing or null status counts as 0, pending. A status that is present but not a known
    // number, such as 7 or the text "3", gives the unknown badge, so text is not converted to a
    // number.
    struct Case {
        Json detail;
        const char* text;
        const char* color;
    } cases[] = {
        {{{"status", 0}}, "待支付", "amber"}, {{{"status", 1}}, "开通中", "textPrimary"},
        {{{"status", 2}}, "已取消", "danger"}, {{{"status", 3}}, "已完成", "success"},
        {{{"status", 4}}, "已折抵", "textSecondary"}, {{{"status", 7}}, "未知", "outline"},
        {{{"status", "3"}}, "未知", "outline"}, {{{"status", nullptr}}, "待支付", "amber"},
        {Json::object(), "待支付", "amber"}, {Json::array(), "待支付", "amber"}, // no map: no detail
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail.dump());
        scriptJson("/user/order/detail", 200, {{"status", "success"}, {"data", c.detail}});
        // The detail is read during start(), so each case needs a page of its own.
        auto order = open("T1");
        EXPECT_EQ(order->statusText().toStdString(), c.text);
        EXPECT_EQ(order->statusColor().toStdString(), c.color);
    }
    // A failed detail and a failed method list leave the badge pending and the methods loading.
    scriptJson("/user/order/detail", 500, Json::object());
    scriptJson("/user/order/getPaymentMethod", 500, Json::object());
    auto order = open("T1");
    EXPECT_EQ(order->statusText().toStdString(), "待支付");
    EXPECT_TRUE(order->methods().isEmpty());
    // This calls the page directly and not the pay() helper, which would wait for a checkout that
    // is not sent. With no method selected the refusal comes at once, so the message can be read
    // without waiting.
    order->pay();
    EXPECT_EQ(messages_.back(), "请选择支付方式");
    EXPECT_EQ(requestsTo("/user/order/checkout"), 0u);
}

TEST_F(DepositOrderTest, TheCheckoutsDataNamesTheAddress)
{
    const std::string address = "https://pay.test/deposit";
    // The data may be the address itself or a map. In a map "url" wins over "payment_url", and a
    // null "url" falls through to it. A reply that succeeds but has no usable address gets the
    // link message, a "url" that is not text ends in the exception message, and null data counts
    // as a refused checkout.
    struct Case {
        int status;
        Json body;
        const char* shown; // empty: the waiting dialog opens with the address
    } cases[] = {
        {200, {{"status", "success"}, {"data", address}}, ""},
        {200, {{"status", "success"}, {"data", {{"payment_url", address}}}}, ""},
        {200, {{"status", "success"}, {"data", {{"url", nullptr}, {"payment_url", address}}}}, ""},
        {200, {{"status", "success"}, {"data", {{"url", address}, {"payment_url", "https://other.test"}}}},
            ""},
        {200, {{"status", "success"}, {"data", 5}}, "获取支付链接失败"},
        {200, {{"status", "success"}, {"data", ""}}, "获取支付链接失败"},
        {200, {{"status", "success"}, {"data", Json::object()}}, "获取支付链接失败"},
        {200, {{"status", "success"}, {"data", {{"url", 5}}}},
            "支付失败: Exception: the payment address is no text"},
        {400, {{"message", "订单已过期"}}, "订单已过期"},
        {200, {{"status", "fail"}}, "发起支付失败"},
        {200, {{"status", "success"}, {"data", nullptr}}, "发起支付失败"},
    };
    // One page serves all the cases, which also shows that a refused checkout leaves it ready to
    // pay again.
    auto order = open(depositOrder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.dump());
        // Both records are emptied so that the outcome of the previous case cannot pass for this
        // one.
        messages_.clear();
        waiting_ = nullptr;
        scriptJson("/user/order/checkout", c.status, c.body);
        pay(*order);
        if (*c.shown == '\0') {
            ASSERT_FALSE(waiting_.isNull());
            EXPECT_EQ(waiting_->paymentUrl().toStdString(), address);
            EXPECT_EQ(waiting_->variant(), PaymentVariant::deposit);
            EXPECT_TRUE(messages_.empty());
            waiting_->close();
        } else {
            EXPECT_TRUE(waiting_.isNull());
            ASSERT_FALSE(messages_.empty());
            EXPECT_EQ(messages_.back(), c.shown);
        }
        // The trade number has to arrive unchanged, special characters included, and the method is
        // that of the preselected first entry.
        const auto sent = fake_.requestsTo("/user/order/checkout").back();
        EXPECT_EQ(sent.formValue("trade_no"), "D 1&x=2");
        EXPECT_EQ(sent.formValue("method"), "1");
    }
}

TEST_F(DepositOrderTest, ACheckoutPaidOnTheSpotReloadsAndClosesWithoutADialog)
{
    auto order = open(depositOrder());
    // Type -1 with data true means the order is settled without a payment page, for instance from
    // the balance, so there is no address to show or launch.
    scriptJson("/user/order/checkout", 200, {{"type", -1}, {"data", true}});
    pay(*order);
    EXPECT_TRUE(waiting_.isNull());
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(launcher_.launched.empty());
    EXPECT_EQ(reloads_, 1);
    EXPECT_EQ(closes_, 1);
    EXPECT_FALSE(order->paying());
}

TEST_F(DepositOrderTest, APaymentReloadsTheWalletAndClosesThePageWhileGivingUpKeepsIt)
{
    auto wallet = std::make_unique<WalletController>(services());
    // The wallet hands the order over by signal and the test keeps just a guarded pointer. watch()
    // runs inside the handler, before the order is started. The order carries the wallet's own
    // reload callback, so reloads_ plays no part in this test and the wallet's requests are
    // counted instead.
    QPointer<DepositOrderController> order;
    QObject::connect(wallet.get(), &WalletController::orderReady, [&](DepositOrderController* made) {
        order = made;
        watch(*made);
    });
    wallet->start();
    ASSERT_TRUE(until([&] { return !wallet->loading(); }));
    wallet->deposit(QStringLiteral("50"));
    ASSERT_TRUE(until([&] { return !order.isNull(); }));
    order->start();
    ASSERT_TRUE(until([&] { return !order->loading(); }));

    // Given up: the page stays, and paying again asks for a new address for the same order.
    pay(*order);
    ASSERT_FALSE(waiting_.isNull());
    // start() launches the browser once per dialog, which is why two launches are expected after
    // the second dialog. Closing the first one unpaid must not emit closeRequested.
    waiting_->start();
    waiting_->close();
    pay(*order);
    const auto checkouts = fake_.requestsTo("/user/order/checkout");
    ASSERT_EQ(checkouts.size(), 2u);
    EXPECT_EQ(checkouts[0].formValue("trade_no"), checkouts[1].formValue("trade_no"));
    EXPECT_EQ(closes_, 0);

    // Paid: the wallet reloads and the page asks to go.
    waiting_->start();
    ASSERT_EQ(launcher_.launched.size(), 2u);
    // Status 3 is what the next poll takes as paid. Index 0 is the wallet's order, since the fake
    // keeps the newest one first.
    fake_.data().orders[0]["status"] = 3;
    fake_.data().user["balance"] = 17850; // the deposit credited
    // The wallet has already asked for the user once, so the count is taken just before the
    // payment is seen. The check below then demands exactly one more load.
    const std::size_t loads = requestsTo("/user/info");
    // The time is moved in two steps because they depend on each other: 3000 ms fires the poll,
    // whose reply has to arrive before the dialog is paid, and the 500 ms until it closes run from
    // then on. One jump of 3500 ms would come before that second wait had begun.
    timers_.advance(3000ms);
    ASSERT_TRUE(until([&] { return waiting_->paid(); }));
    timers_.advance(500ms);
    ASSERT_TRUE(until([&] { return closes_ == 1 && requestsTo("/user/info") == loads + 1; }));
    // The request count rises when the reload is sent, so the balance is read after the replies
    // are in: 17850 cents show as 178.50.
    ASSERT_TRUE(untilRequestsDone());
    EXPECT_FALSE(wallet->loading());
    EXPECT_EQ(wallet->balanceText(), wallet->symbol() + QStringLiteral("178.50"));
}

TEST_F(DepositOrderTest, OnlyWebAddressesReachTheBrowser)
{
    auto order = open(depositOrder());
    // The dialog opens for all three addresses; the check comes at the launch. Both start() and
    // the reopen control go through it, so the https address appears twice in the launcher and the
    // other two not at all.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "https://pay.test/ok"}) {
        scriptJson("/user/order/checkout", 200, {{"status", "success"}, {"data", address}});
        pay(*order);
        ASSERT_FALSE(waiting_.isNull());
        waiting_->start();
        waiting_->openPaymentUrl(); // the reopen control
        waiting_->close();
    }
    EXPECT_EQ(launcher_.launched, (std::vector<std::string> {"https://pay.test/ok", "https://pay.test/ok"}));
}

} // namespace
} // namespace quenzit::test
