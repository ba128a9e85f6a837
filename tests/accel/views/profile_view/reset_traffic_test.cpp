/*
 * Drives the purchase of a traffic reset from the profile page to its end. A request on the page
 * asks for confirmation, the confirmation saves an order, and a sheet then offers the price and
 * the payment methods. Paying on the sheet asks the service for a checkout, which leads to a
 * payment page, a failure message, or straight to the paid steps. Once paid, the page reloads its
 * subscription, starts the import and shows a notice. The tests steer this through the fake
 * service's data, scripted answers and hand-moved timers.
 */
#include "accel/views/profile_view/reset_traffic_sheet_controller.h"

#include "profile_world.h"

#include <QSignalSpy>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

class ResetTrafficTest : public ProfileWorld {
protected:
    ResetTrafficTest()
    {
        // Prices are in hundredths: 1500 is shown as ¥15.00 and takes a balance of 5000 down to
        // 3500.
        fake_.data().plans = Json::array({{{"id", 3}, {"name", "月付"}, {"reset_price", 1500}}});
        fake_.data().paymentMethods
            = Json::array({{{"id", 1}, {"name", "支付宝"}}, {{"id", 2}, {"name", "USDT-TRC20"}}});
        // The order's plan_id comes from this record, so a test that clears the scripts has to
        // script a record again before it orders.
        scriptRecord({{"plan_id", 3}, {"u", 5}, {"d", 5}, {"transfer_enable", 100}});
    }
    // The page loaded, the purchase confirmed; the sheet when one opened.
    ResetTrafficSheetController* confirmedSheet(ProfileController& centre)
    {
        ResetTrafficSheetController* sheet = nullptr;
        QObject::connect(&centre, &ProfileController::resetSheetReady,
            [&sheet](ResetTrafficSheetController* made) { sheet = made; });
        // Remembers how many messages there were, so that only a new one ends the wait. In a
        // second purchase on the same page the first failure is already in the list and must not
        // count.
        const std::size_t said = messages_.size();
        centre.requestResetTraffic();
        centre.confirmResetTraffic();
        // Either outcome ends the wait: a sheet, or a message saying why there is none. In the
        // second case the result is null.
        EXPECT_TRUE(until([&] { return sheet || messages_.size() > said; }));
        return sheet;
    }
};

TEST_F(ResetTrafficTest, WithoutAPlanOnlyTheMessageShows)
{
    // Takes the place of the record with plan 3 that the constructor scripted; it has to come
    // before the page loads.
    scriptRecord({{"plan_id", nullptr}});
    auto centre = loadedPage();
    QSignalSpy asked(centre.get(), &ProfileController::resetConfirmationRequested);
    centre->requestResetTraffic();
    EXPECT_EQ(messages_, std::vector<std::string> {"当前没有可重置的套餐"});
    EXPECT_EQ(asked.count(), 0);
    // Confirms although no confirmation was asked for: without a plan there is nothing to order.
    centre->confirmResetTraffic();
    EXPECT_EQ(requestsTo("/user/order/save"), 0u);
}

TEST_F(ResetTrafficTest, CancellingTheConfirmationSendsNothing)
{
    auto centre = loadedPage();
    QSignalSpy asked(centre.get(), &ProfileController::resetConfirmationRequested);
    centre->requestResetTraffic();
    // The request alone only asks. Saving the order, and the ordering state with it, waits for
    // confirmResetTraffic().
    EXPECT_EQ(asked.count(), 1);
    // "取消" or a tap outside: the view calls nothing more.
    EXPECT_EQ(requestsTo("/user/order/save"), 0u);
    EXPECT_FALSE(centre->ordering());
}

TEST_F(ResetTrafficTest, OrderFailuresAndAMissingMethodEndThePurchase)
{
    auto centre = loadedPage();
    // A reply without data and without message.
    scriptJson("/user/order/save", 200, {{"status", "fail"}, {"data", nullptr}});
    EXPECT_EQ(confirmedSheet(*centre), nullptr);
    // The page puts its own prefix before the exception's text. With no message in the reply, the
    // text is the fixed one for a failed order.
    EXPECT_EQ(messages_.back(), "重置流量下单失败: Exception: 创建重置流量订单失败");
    EXPECT_FALSE(centre->ordering());
    // The plan comes from the loaded record, while the period names the price field of the plan
    // that is being bought.
    EXPECT_EQ(lastBody("/user/order/save"), (Json {{"plan_id", 3}, {"period", "reset_price"}}));

    // Lets the service answer the order by itself again. This also drops the scripted record,
    // hence the next line.
    fake_.clearScripts();
    scriptRecord({{"plan_id", 3}});
    fake_.data().paymentMethods = Json::array();
    EXPECT_EQ(confirmedSheet(*centre), nullptr);
    EXPECT_EQ(messages_.back(), "暂无可用支付方式");
    // The order stays, unpaid, with the service.
    EXPECT_EQ(requestsTo("/user/order/save"), 2u);
    // Status 0 is an unpaid order. The methods turn out to be missing only after the order was
    // saved, so it exists although the purchase ended.
    EXPECT_EQ(fake_.data().orders.front()["status"], 0);
    EXPECT_EQ(fake_.data().orders.front()["period"], "reset_price");
    // With no way to pay, neither the price nor a checkout is asked for.
    EXPECT_EQ(requestsTo("/user/order/detail"), 0u);
    EXPECT_EQ(requestsTo("/user/order/checkout"), 0u);
}

TEST_F(ResetTrafficTest, ThePriceComesFromTheDetailWithTheTradeNumberEncoded)
{
    auto centre = loadedPage();
    // Put into the query unencoded, this number would fall apart at the "&" into trade_no "R 1"
    // and a second parameter x with value 2. The checks on trade_no and x below rule that out.
    scriptJson("/user/order/save", 200, {{"data", "R 1&x=2"}});
    scriptJson("/user/order/detail", 200, {{"data", {{"total_amount", "1500"}}}});
    ResetTrafficSheetController* sheet = confirmedSheet(*centre);
    ASSERT_NE(sheet, nullptr);
    // The total arrives as the text "1500" and is still read as hundredths, giving 15.00.
    EXPECT_EQ(sheet->amountText().toStdString(), "¥15.00");
    const auto detail = fake_.requestsTo("/user/order/detail").back();
    EXPECT_EQ(detail.queryValue("trade_no"), "R 1&x=2");
    EXPECT_EQ(detail.queryValue("x"), std::nullopt);
    EXPECT_EQ(sheet->tradeNo(), "R 1&x=2");

    // A detail that can't be fetched doesn't stop the purchase: the sheet still opens, with "待确认"
    // in place of the amount.
    scriptJson("/user/order/detail", 500, {{"message", "busy"}});
    sheet = confirmedSheet(*centre);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->amountText().toStdString(), "待确认");
    const QVariantList methods = sheet->methods();
    ASSERT_EQ(methods.size(), 2);
    // The first method is selected without any call to selectMethod().
    EXPECT_TRUE(methods[0].toMap().value("selected").toBool());
    // The seeded methods carry just an id and a name, so the icon has to follow from those: 支付宝
    // gets the wallet, USDT-TRC20 the coin.
    EXPECT_EQ(methods[0].toMap().value("icon").toString(), QStringLiteral("wallet"));
    EXPECT_EQ(methods[1].toMap().value("icon").toString(), QStringLiteral("currency_bitcoin"));
}

TEST_F(ResetTrafficTest, CheckoutAddressesAndTheirFailures)
{
    auto centre = loadedPage();
    struct Case {
        const char* name;
        int status;
        Json body;
        std::string address; // empty: the failure message below
        std::string failure;
    } cases[] = {
        {"payment_url", 200, {{"data", {{"payment_url", "https://pay.test/a"}}}}, "https://pay.test/a", ""},
        {"url before payment_url", 200,
            {{"data", {{"url", "https://pay.test/u"}, {"payment_url", "https://pay.test/p"}}}},
            "https://pay.test/u", ""},
        {"empty text", 200, {{"data", ""}}, "", "发起支付失败: Exception: 支付链接为空"},
        {"refused without message", 200, {{"status", "fail"}, {"data", nullptr}}, "",
            "发起支付失败: Exception: 获取支付链接失败"},
        {"refused with message", 400, {{"message", "订单已支付"}}, "", "发起支付失败: Exception: 订单已支付"},
    };
    // Each case places its own order on the same page and gets a sheet of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetTrafficSheetController* sheet = confirmedSheet(*centre);
        ASSERT_NE(sheet, nullptr);
        PaymentWaitingController* waiting = nullptr;
        QObject::connect(sheet, &ResetTrafficSheetController::paymentReady,
            [&waiting](PaymentWaitingController* made) { waiting = made; });
        QSignalSpy sheetMessages(sheet, &ResetTrafficSheetController::message);
        scriptJson("/user/order/checkout", c.status, c.body);
        // Takes the position in the list, not the method's id: position 1 is the second method,
        // whose id 2 is what the checkout must send.
        sheet->selectMethod(1);
        sheet->pay();
        // Set before pay() returns, so the wait below can't end before the checkout has begun.
        EXPECT_TRUE(sheet->processing());
        ASSERT_TRUE(until([&] { return !sheet->processing(); }));
        EXPECT_EQ(fake_.requestsTo("/user/order/checkout").back().formValue("method"), "2");
        if (c.address.empty()) {
            EXPECT_EQ(waiting, nullptr);
            // A failed checkout is reported once, by the sheet and not the page, and the sheet
            // stays open so that the user can try again.
            ASSERT_EQ(sheetMessages.count(), 1);
            EXPECT_EQ(sheetMessages.front().front().toString().toStdString(), c.failure);
            EXPECT_FALSE(sheet->dismissed());
        } else {
            ASSERT_NE(waiting, nullptr);
            EXPECT_EQ(waiting->paymentUrl().toStdString(), c.address);
            EXPECT_EQ(waiting->variant(), PaymentVariant::trafficReset);
            // The sheet goes away once the payment page has taken over.
            EXPECT_TRUE(sheet->dismissed());
            waiting->close();
        }
        // Removes this case's checkout answer so that the next order starts from the service's own
        // behaviour; the record went with it and is scripted again.
        fake_.clearScripts();
        scriptRecord({{"plan_id", 3}});
    }
}

// A panel takes the reset from the balance when it covers it; the checkout then answers
// {"type": -1, "data": true}: no "支付链接为空", no payment page, straight to the paid steps.
TEST_F(ResetTrafficTest, AResetPaidFromTheBalanceAtCheckoutSkipsThePaymentPage)
{
    fake_.data().payFromBalance = true;
    fake_.data().user["balance"] = 5000;
    auto centre = loadedPage();
    ResetTrafficSheetController* sheet = confirmedSheet(*centre);
    ASSERT_NE(sheet, nullptr);
    // The balance of 5000 covers the 1500, so nothing is left to pay.
    EXPECT_EQ(sheet->amountText(), QStringLiteral("¥0.00"));
    QSignalSpy ready(sheet, &ResetTrafficSheetController::paymentReady);
    QSignalSpy closed(sheet, &ResetTrafficSheetController::paidAtOnce);
    QSignalSpy sheetMessages(sheet, &ResetTrafficSheetController::message);
    // Counted after the first load, so that the reload following the payment can be told apart as
    // exactly one more request.
    const std::size_t loads = requestsTo("/user/getSubscribe");
    sheet->pay();
    // The import comes after the reload, so once it has started the signal and request counts
    // below are settled.
    ASSERT_TRUE(until([&] { return imports_ == 1; }));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(ready.count(), 0);
    EXPECT_EQ(sheetMessages.count(), 0);
    EXPECT_TRUE(sheet->dismissed());
    EXPECT_TRUE(launcher_.launched.empty());
    EXPECT_EQ(requestsTo("/user/getSubscribe"), loads + 1);
    // The notice follows the import and needs a wait of its own.
    ASSERT_TRUE(until([&] { return !messages_.empty() && messages_.back() == "流量重置支付成功"; }));
    // 5000 less the price of 1500.
    EXPECT_EQ(fake_.data().user["balance"], 3500);
    EXPECT_EQ(fake_.data().orders.front()["status"], 3);
}

TEST_F(ResetTrafficTest, AfterPaymentThePageReloadsThenTheImportStartsThenTheNoticeShows)
{
    auto centre = loadedPage();
    ResetTrafficSheetController* sheet = confirmedSheet(*centre);
    ASSERT_NE(sheet, nullptr);
    PaymentWaitingController* waiting = nullptr;
    QObject::connect(sheet, &ResetTrafficSheetController::paymentReady,
        [&waiting](PaymentWaitingController* made) { waiting = made; });
    sheet->pay();
    ASSERT_TRUE(until([&] { return waiting != nullptr; }));
    waiting->start();

    // The order is paid with the service; the reload waits for our release.
    for (Json& order : fake_.data().orders)
        order["status"] = 3;
    const std::size_t loads = requestsTo("/user/getSubscribe");
    // Holding the reload's answer stops the sequence between payment and import, where the order
    // of the steps can be seen.
    holdRoute("/user/getSubscribe");
    timers_.advance(3s);
    ASSERT_TRUE(until([&] { return waiting->paid(); }));
    // The page starts to reload only after the success view has had its time, not at the moment
    // the payment is noticed.
    timers_.advance(PaymentWaitingController::kSuccessDelay);
    ASSERT_TRUE(until([&] { return fake_.heldCount() == 1; }));
    EXPECT_EQ(requestsTo("/user/getSubscribe"), loads + 1);
    // The reload has reached the service but has no answer yet, so the import must still be
    // waiting.
    EXPECT_EQ(imports_, 0);
    EXPECT_TRUE(centre->loading());

    // Cleared before the release, so that a later subscription request isn't held as well.
    fake_.clearScripts();
    fake_.release();
    ASSERT_TRUE(until([&] { return imports_ == 1; }));
    EXPECT_FALSE(centre->loading());
    ASSERT_TRUE(until([&] { return !messages_.empty() && messages_.back() == "流量重置支付成功"; }));
    EXPECT_EQ(kinds_.back(), "success");
}

} // namespace
} // namespace quenzit::test
