/*
 * Drives the orders page controller against a fake service and checks what the page shows,
 * requests and says. Each test opens a controller, which loads the list, then edits the fake's
 * data or scripts a route's answer and polls until the effect is visible. Messages and the payment
 * dialog's controller arrive as signals and are kept in the fixture, so a test reads them after
 * its wait. A payment goes through choosing a method and checking out, and ends in a waiting
 * dialog, in the paid steps at once, or in a message.
 */
#include "accel/views/orders_view/orders_controller.h"

#include "screen_fixture.h"

#include <algorithm>
#include <memory>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

class OrdersTest : public ScreenFixture {
protected:
    // Connects both signals before start(), so nothing emitted during the first load is missed.
    // The lambdas capture the fixture, which outlives the returned controller because each test
    // keeps that in a local variable.
    std::unique_ptr<OrdersController> open()
    {
        auto orders = std::make_unique<OrdersController>(services());
        QObject::connect(
            orders.get(), &OrdersController::message, [this](const QString& text, const QString& kind, int) {
                messages_.push_back(text.toStdString());
                kinds_.push_back(kind.toStdString());
            });
        QObject::connect(orders.get(), &OrdersController::paymentReady,
            [this](PaymentWaitingController* waiting) { waiting_ = waiting; });
        orders->start();
        // A fatal assertion cannot stand here, because it returns without a value and this method
        // returns one. After a timeout the test is marked failed but goes on with a controller
        // that may still be loading.
        EXPECT_TRUE(until([&] { return !orders->loading(); }));
        return orders;
    }
    // "去支付" up to the open method choice.
    void choose(OrdersController& orders, const std::string& tradeNo)
    {
        // The count is taken before the tap and the wait asks for more than that, so the helper
        // also works on its second and third call in one test. A fixed number would already be
        // reached by then.
        const std::size_t before = requestsTo("/user/order/getPaymentMethod");
        orders.goToPay(QString::fromStdString(tradeNo));
        ASSERT_TRUE(until([&] { return requestsTo("/user/order/getPaymentMethod") > before; }));
        // The result is ignored on purpose: with no payment methods the choice does not open, and
        // the caller checks which outcome it expects.
        processEventsUntil([&] { return orders.choosingMethod(); }, 200ms);
    }
    // The index must be valid, since at() does not extend the list. A missing key gives an empty
    // string, so a misspelt key shows up as a failed comparison.
    QString cardValue(const OrdersController& orders, int index, const char* key) const
    {
        return orders.cards().at(index).toMap().value(QString::fromLatin1(key)).toString();
    }

    // The paid order switches the shell to the account home, which shows the notice: the orders
    // page is out of view by then.
    void expectNoticeAtHome()
    {
        // Looks for this one text instead of asking for an empty list, so other messages on the
        // page do not fail the check.
        EXPECT_TRUE(std::find(messages_.begin(), messages_.end(), "支付成功！") == messages_.end());
        const auto notice = changes_.takeHomeNotice();
        // Fatal, because the next lines dereference the notice.
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->text, "支付成功！");
        EXPECT_EQ(notice->kind, AccountMessageKind::success);
    }

    // One handler appends to both lists, so their last entries belong to the same message. Some
    // tests clear just messages_, after which equal indexes no longer match; compare back() with
    // back().
    std::vector<std::string> messages_;
    std::vector<std::string> kinds_;
    // Null until paymentReady fires. Tests wait for it to be set, or check that it is still null
    // when no dialog should open.
    PaymentWaitingController* waiting_ = nullptr;
};

TEST_F(OrdersTest, CardsShowStatusTypeAmountAndDateAndOnlyPendingOrdersOfferPayAndCancel)
{
    // Amounts are cents cut to whole ones: 1234.9 gives ¥12.34. A value a hair below a whole cent
    // counts as that cent, so 1989.9999999999998 gives ¥19.90 and not ¥19.89. The text "500" is
    // not a number here and gives ¥0.00. The first date is one day, one hour and one minute after
    // the epoch, 01:01 on January 2 when shown in UTC, while 0 counts as no date. Status must be
    // the number 0 to be pending; the text "0" is unknown.
    struct Case {
        Json order;
        const char* status;
        const char* color;
        const char* type;
        const char* amount;
        const char* date;
        const char* plan;
        bool pending;
    } cases[] = {
        {{{"status", 0}, {"type", 1}, {"total_amount", 990}, {"created_at", 86400 + 3660},
             {"plan", {{"name", "标准套餐"}}}, {"trade_no", "A1"}},
            "待支付", "amber", "新购", "¥9.90", "1970-01-02 01:01", "标准套餐", true},
        {{{"status", 1}, {"type", 2}, {"total_amount", 1234.9}}, "开通中", "textPrimary", "续费", "¥12.34",
            "-", "未知套餐", false},
        {{{"status", 1}, {"type", 1}, {"total_amount", 1989.9999999999998}}, "开通中", "textPrimary", "新购",
            "¥19.90", "-", "未知套餐", false},
        {{{"status", 2}, {"type", 3}, {"created_at", 0}, {"plan", nullptr}}, "已取消", "outline", "升级",
            "¥0.00", "-", "未知套餐", false},
        {{{"status", 3}, {"type", 4}, {"plan", {{"id", 1}}}}, "已完成", "success", "重置流量", "¥0.00", "-",
            "未知套餐", false},
        {{{"status", 4}, {"type", 0}}, "已折抵", "featureText", "其他", "¥0.00", "-", "未知套餐", false},
        {{{"status", nullptr}, {"type", nullptr}, {"total_amount", "500"}}, "未知", "outline", "其他",
            "¥0.00", "-", "未知套餐", false},
        {{{"status", 7}}, "未知", "outline", "其他", "¥0.00", "-", "未知套餐", false},
        {{{"status", "0"}}, "未知", "outline", "其他", "¥0.00", "-", "未知套餐", false},
    };
    fake_.data().orders = Json::array();
    for (const Case& c : cases)
        fake_.data().orders.push_back(c.order);
    auto orders = open();
    // Cards are matched to cases by position, so the sizes must agree before the loop indexes into
    // the list.
    ASSERT_EQ(orders->cards().size(), std::size(cases));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        // Names the failing row by its JSON, since the checks below look the same for each case.
        SCOPED_TRACE(c.order.dump());
        const QVariantMap card = orders->cards().at(i).toMap();
        EXPECT_EQ(card["statusText"].toString().toStdString(), c.status);
        EXPECT_EQ(card["statusColor"].toString().toStdString(), c.color);
        EXPECT_EQ(card["typeText"].toString().toStdString(), c.type);
        EXPECT_EQ(card["amountText"].toString().toStdString(), c.amount);
        EXPECT_EQ(card["dateText"].toString().toStdString(), c.date);
        EXPECT_EQ(card["planName"].toString().toStdString(), c.plan);
        EXPECT_EQ(card["pending"].toBool(), c.pending);
    }
}

TEST_F(OrdersTest, OnlyASuccessWithDataReplacesTheList)
{
    auto orders = open();
    // The fake's own data holds three orders. The loads that must keep the list are compared with
    // this number.
    ASSERT_EQ(orders->cards().size(), 3);

    // Refused, or answered with nothing: the list stays and nothing is said.
    scriptJson("/user/order/fetch", 500, {{"message", "服务器错误"}});
    orders->loadOrders();
    ASSERT_TRUE(until([&] { return !orders->loading(); }));
    scriptJson("/user/order/fetch", 200, {{"status", "success"}, {"data", nullptr}});
    orders->loadOrders();
    // The third fetch is this one: open() made the first and the refused load the second. Asking
    // for the count as well as for the end of loading ties the wait to this request.
    ASSERT_TRUE(until([&] { return !orders->loading() && requestsTo("/user/order/fetch") == 3; }));
    EXPECT_EQ(orders->cards().size(), 3);

    // A client without an address keeps the list too and says why on the console.
    base_.clear();
    orders->loadOrders();
    ASSERT_TRUE(until([&] { return !orders->loading(); }));
    EXPECT_EQ(orders->cards().size(), 3);
    EXPECT_TRUE(consoleHas("加载订单失败: Exception: API 基础地址未配置"));
    // Restored so that the next load reaches the fake again instead of failing for want of an
    // address.
    base_ = fake_.baseUrl();

    // A success whose data is an object empties it.
    scriptJson("/user/order/fetch", 200, {{"status", "success"}, {"data", {{"orders", Json::array()}}}});
    orders->loadOrders();
    // Waits for the empty list itself, because the loads before this one left three cards.
    ASSERT_TRUE(until([&] { return !orders->loading() && orders->cards().isEmpty(); }));
    // Covers all five loads above: refused, empty, without an address or successful, none of them
    // puts a message on the page.
    EXPECT_TRUE(messages_.empty());
}

TEST_F(OrdersTest, NoPaymentMethodsOpenNothingAndANamelessFirstChoiceSendsNothing)
{
    auto orders = open();
    // The methods are fetched anew on each goToPay(), so changing the fake's data takes effect
    // without opening another controller.
    fake_.data().paymentMethods = Json::array();
    choose(*orders, "2025010112000002");
    EXPECT_FALSE(orders->choosingMethod());
    EXPECT_TRUE(messages_.empty());

    // The first method has no id: "确定" without a tap answers none.
    fake_.data().paymentMethods = Json::array({{{"name", "支付宝"}}, {{"id", 7}}});
    choose(*orders, "2025010112000002");
    ASSERT_TRUE(orders->choosingMethod());
    const QVariantList methods = orders->methodChoice()["methods"].toList();
    ASSERT_EQ(methods.size(), 2);
    // The second method has an id but no name, so its row gets a fixed label instead of an empty
    // one.
    EXPECT_EQ(methods[1].toMap()["name"].toString().toStdString(), "支付");
    orders->confirmMethod();
    EXPECT_FALSE(orders->choosingMethod());
    // A request that is not sent leaves nothing to wait for. The condition is never true, so
    // events run for the full 100 ms and a wrongly sent checkout has time to be counted.
    processEventsUntil([] { return false; }, 100ms);
    EXPECT_EQ(requestsTo("/user/order/checkout"), 0u);

    // Tapping the second row chooses its id, sent as a decimal number; an outside tap sends none.
    choose(*orders, "2025010112000002");
    orders->selectMethod(1);
    EXPECT_TRUE(orders->methodChoice()["methods"].toList()[1].toMap()["selected"].toBool());
    orders->dismissMethods();
    processEventsUntil([] { return false; }, 100ms);
    EXPECT_EQ(requestsTo("/user/order/checkout"), 0u);
    // The dismissed choice is not reused: a new one is fetched and opened, and the row has to be
    // selected again before confirming.
    choose(*orders, "2025010112000002");
    orders->selectMethod(1);
    orders->confirmMethod();
    ASSERT_TRUE(until([&] { return waiting_ != nullptr; }));
    EXPECT_EQ(fake_.requestsTo("/user/order/checkout").back().formValue("method"), "7");
}

TEST_F(OrdersTest, PayingChecksOutAndTheOrderHistoryDialogsPaymentReloadsTheList)
{
    auto orders = open();
    choose(*orders, "2025010112000002");
    ASSERT_TRUE(orders->choosingMethod());
    // No row is tapped, so this confirms the method that was selected when the choice opened. The
    // checkout below must carry its id.
    orders->confirmMethod();
    ASSERT_TRUE(until([&] { return waiting_ != nullptr; }));
    const auto checkout = fake_.requestsTo("/user/order/checkout").back();
    EXPECT_EQ(checkout.formValue("trade_no"), "2025010112000002");
    EXPECT_EQ(checkout.formValue("method"), "1");
    EXPECT_EQ(waiting_->variant(), PaymentVariant::orderHistory);
    EXPECT_EQ(waiting_->paymentUrl().toStdString(), fake_.baseUrl() + "/pay/2025010112000002");

    // The test plays the part of the dialog: it starts the waiting controller itself, and the
    // payment page must then have been launched exactly once.
    waiting_->start();
    ASSERT_EQ(launcher_.launched.size(), 1u);
    // The service reports the order paid at the next check.
    fake_.data().orders[1]["status"] = 3;
    // Taken before the clock moves, because the reload to be counted is set off by the timers
    // below.
    const std::size_t loads = requestsTo("/user/order/fetch");
    // The clock moves in two steps. The first 5000 ms bring the next status check, whose reply
    // arrives through the event loop and makes paid() true. The 500 ms must follow that, since
    // what the reply schedules does not exist earlier.
    timers_.advance(5000ms);
    ASSERT_TRUE(until([&] { return waiting_->paid(); }));
    timers_.advance(500ms);
    ASSERT_TRUE(until([&] { return requestsTo("/user/order/fetch") == loads + 1 && !orders->loading(); }));
    EXPECT_EQ(cardValue(*orders, 1, "statusText").toStdString(), "已完成");
    expectNoticeAtHome();
}

// An order with nothing left to pay (the balance took it all): the checkout answers
// {"type": -1, "data": true}, as panels do, and the paid steps run without a dialog.
TEST_F(OrdersTest, AnOrderPaidAtCheckoutReloadsWithoutADialog)
{
    fake_.data().orders[1]["total_amount"] = 0;
    fake_.data().orders[1]["balance_amount"] = 7000;
    auto orders = open();
    const std::size_t loads = requestsTo("/user/order/fetch");
    choose(*orders, "2025010112000002");
    orders->confirmMethod();
    // No timer is advanced here, unlike after the waiting dialog: the paid steps follow straight
    // from the checkout's answer.
    ASSERT_TRUE(until([&] { return requestsTo("/user/order/fetch") == loads + 1 && !orders->loading(); }));
    EXPECT_EQ(waiting_, nullptr);
    EXPECT_TRUE(launcher_.launched.empty());
    EXPECT_EQ(cardValue(*orders, 1, "statusText").toStdString(), "已完成");
    expectNoticeAtHome();
    // One page switch and one import show that the paid steps ran a single time.
    EXPECT_EQ(pages_, std::vector<PageLabel> {PageLabel::home});
    EXPECT_EQ(imports_, 1);
}

TEST_F(OrdersTest, RefusedCheckoutsShowTheServicesMessageOrTheFixedText)
{
    auto orders = open();
    // The first answer carries a message, which is shown as it is. The second is a success without
    // data, so there is no payment link and the fixed text stands in.
    struct Case {
        int status;
        Json body;
        const char* shown;
    } cases[] = {
        {400, {{"message", "订单已支付或已取消"}}, "订单已支付或已取消"},
        {200, {{"status", "success"}, {"data", nullptr}}, "获取支付链接失败"},
    };
    for (const Case& c : cases) {
        scriptJson("/user/order/checkout", c.status, c.body);
        choose(*orders, "2025010112000002");
        orders->confirmMethod();
        ASSERT_TRUE(until([&] { return !messages_.empty(); }));
        EXPECT_EQ(messages_.back(), c.shown);
        // Without this the wait in the next round would be met at once by this round's message.
        messages_.clear();
    }
    EXPECT_EQ(waiting_, nullptr);
}

TEST_F(OrdersTest, ACancelReloadsWhenAcceptedAndKeepsTheListWhenRefused)
{
    auto orders = open();
    // Both the reload after the accepted cancel and the missing reload after the refused ones are
    // measured from this count.
    const std::size_t loads = requestsTo("/user/order/fetch");
    orders->cancelOrder(QStringLiteral("2025010112000002"));
    ASSERT_TRUE(until([&] { return requestsTo("/user/order/fetch") == loads + 1 && !orders->loading(); }));
    EXPECT_EQ(lastBody("/user/order/cancel"), (Json {{"trade_no", "2025010112000002"}}));
    EXPECT_EQ(messages_.back(), "订单已取消");
    EXPECT_EQ(kinds_.back(), "success");
    EXPECT_EQ(cardValue(*orders, 1, "statusText").toStdString(), "已取消");

    // The service refuses a second cancel: red message, no reload, the list as it was.
    struct Case {
        int status;
        Json body;
        const char* shown;
    } cases[] = {
        {400, {{"message", "只能取消待支付订单"}}, "只能取消待支付订单"},
        {200, {{"status", "fail"}}, "取消失败"},
    };
    for (const Case& c : cases) {
        scriptJson("/user/order/cancel", c.status, c.body);
        // The accepted cancel has already left a message, so the list must be empty before the
        // wait below can tell that a new one came.
        messages_.clear();
        orders->cancelOrder(QStringLiteral("2025010112000002"));
        ASSERT_TRUE(until([&] { return !messages_.empty(); }));
        EXPECT_EQ(messages_.back(), c.shown);
        EXPECT_EQ(kinds_.back(), "error");
    }
    // Gives an unwanted reload 100 ms to show up. The count must still include just the one from
    // the accepted cancel.
    processEventsUntil([] { return false; }, 100ms);
    EXPECT_EQ(requestsTo("/user/order/fetch"), loads + 1);
    EXPECT_EQ(orders->cards().size(), 3);
}

} // namespace
} // namespace quenzit::test
