/*
 * Checks the sheet on which one period of a plan is bought: its price, coupon, order, checkout and
 * error texts. The fixture opens a sheet and waits until it can pay; a test then applies a coupon
 * or submits, and waits for the sheet to finish. Submitting saves an order first and checks it out
 * second, so a failed save sends no checkout. The checkout ends in a waiting controller that the
 * fixture takes over, or in the paid steps at once when the balance covers the price.
 */
#include "accel/views/plans_view/purchase_sheet_controller.h"

#include "screen_fixture.h"

#include <memory>

namespace quenzit::test {
namespace {

class PurchaseSheetTest : public ScreenFixture {
protected:
    // The price is passed apart from the plan, so a plan with nothing but an id is enough for most
    // tests. The period label is the same for every key. Waiting for canPay() matters because the
    // tests submit right after this returns.
    std::unique_ptr<PurchaseSheetController> open(Json plan, std::string key, Json price)
    {
        auto sheet = std::make_unique<PurchaseSheetController>(services(), std::move(plan), std::move(key),
            "月付", std::move(price),
            [this](const std::string& text, AccountMessageKind) { notices_.push_back(text); });
        // The fixture takes ownership of the waiting controller; a later one would delete the one
        // held before.
        QObject::connect(sheet.get(), &PurchaseSheetController::paymentReady,
            [this](PaymentWaitingController* waiting) { waiting_.reset(waiting); });
        sheet->start();
        EXPECT_TRUE(until([&] { return sheet->canPay(); }));
        return sheet;
    }
    // The answer is scripted before the request goes out. The blanks around the code are
    // deliberate, as the request is expected to carry it trimmed. The wait ends for a refused
    // coupon too, so callers check couponApplied() themselves.
    void applyCoupon(PurchaseSheetController& sheet, const Json& coupon)
    {
        scriptJson("/user/coupon/check", 200, {{"status", "success"}, {"data", coupon}});
        sheet.setCouponInput(QStringLiteral(" SAVE "));
        sheet.verifyCoupon();
        ASSERT_TRUE(until([&] { return !sheet.verifying(); }));
    }

    // Owned by the fixture, so it lives on after the sheet, which is a local variable of the test.
    std::unique_ptr<PaymentWaitingController> waiting_;
    std::vector<std::string> notices_;
};

TEST_F(PurchaseSheetTest, CouponsChangeTheShownPrice)
{
    // The struck price is the old one and is empty when the coupon changes nothing, even though it
    // counts as applied. For 1010 cents at 15% off, 858.5 is left, which rounds to ¥8.59.
    struct Case {
        Json price;
        Json coupon;
        const char* final;
        const char* struck;
    } cases[] = {
        {3000, {{"type", 1}, {"value", 5000}}, "¥0.00", "¥30.00"},
        {1010, {{"type", 2}, {"value", 15}}, "¥8.59", "¥10.10"},
        {1010, {{"type", 2}, {"value", 0}, {"name", "零折扣"}}, "¥10.10", ""},
        // 19.9 yuan as a panel that reckons in floating point sends it.
        {1989.9999999999998, {{"type", 1}, {"value", 990}}, "¥10.00", "¥19.90"},
        {1989.9999999999998, {{"type", 2}, {"value", 0}}, "¥19.90", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coupon.dump());
        // Each case gets a new sheet, so no coupon carries over from the one before.
        auto sheet = open({{"id", 1}}, "month_price", c.price);
        applyCoupon(*sheet, c.coupon);
        EXPECT_TRUE(sheet->couponApplied());
        EXPECT_EQ(sheet->priceText().toStdString(), c.final);
        EXPECT_EQ(sheet->originalPriceText().toStdString(), c.struck);
        EXPECT_EQ(lastBody("/user/coupon/check"), (Json {{"code", "SAVE"}, {"plan_id", 1}}));
    }

    auto sheet = open({{"id", 1}}, "month_price", 1000);
    // An empty input is refused on the spot: the error is there without any wait.
    sheet->verifyCoupon();
    EXPECT_EQ(sheet->couponError().toStdString(), "请输入优惠券码");
    // The refusal has a null message, so the general text has to stand in for it.
    scriptJson("/user/coupon/check", 400, {{"message", nullptr}});
    sheet->setCouponInput(QStringLiteral("BAD"));
    sheet->verifyCoupon();
    ASSERT_TRUE(until([&] { return !sheet->verifying(); }));
    EXPECT_EQ(sheet->couponError().toStdString(), "请求失败");
    EXPECT_FALSE(sheet->couponApplied());
}

TEST_F(PurchaseSheetTest, PayingOrdersTheOptionWithTheCodeInTheInputAndOpensTheWaitingDialog)
{
    auto sheet = open({{"id", 2}, {"name", "永久"}, {"onetime_price", 9900}}, "onetime_price", 9900);
    // The sheet already has its plan, but the order goes to the fake service, so the same plan is
    // added there.
    fake_.data().plans.push_back({{"id", 2}, {"name", "永久"}, {"onetime_price", 9900}});
    // The fixture passed "月付" as the label, so this text comes from the one-time key and not from
    // the label.
    EXPECT_EQ(sheet->periodText().toStdString(), "永久有效");
    applyCoupon(*sheet, {{"type", 1}, {"value", 100}});
    // Changed after "SAVE" was verified. The order must carry what the input holds at the time of
    // paying, again trimmed.
    sheet->setCouponInput(QStringLiteral(" EDITED "));
    sheet->submitAndPay();
    ASSERT_TRUE(until([&] { return waiting_ != nullptr; }));
    EXPECT_EQ(lastBody("/user/order/save"),
        (Json {{"plan_id", 2}, {"period", "onetime_price"}, {"coupon_code", "EDITED"}}));
    const auto checkout = fake_.requestsTo("/user/order/checkout").back();
    EXPECT_EQ(checkout.formValue("method"), "1");
    EXPECT_EQ(waiting_->variant(), PaymentVariant::plans);
    // A checkout without a trade number turns into "?", so the comparison fails instead of reading
    // an empty value.
    EXPECT_EQ(waiting_->tradeNo().toStdString(), checkout.formValue("trade_no").value_or("?"));
    waiting_->start();
    EXPECT_EQ(launcher_.launched.back(), waiting_->paymentUrl().toStdString());
}

// A panel takes the price from the balance when it covers it; the checkout then answers
// {"type": -1, "data": true}: no payment page and no waiting dialog, straight to the paid steps.
TEST_F(PurchaseSheetTest, AnOrderPaidFromTheBalanceAtCheckoutGoesStraightToThePaidSteps)
{
    fake_.data().payFromBalance = true;
    fake_.data().user["balance"] = 2000;
    auto sheet = open({{"id", 1}, {"name", "轻享套餐"}}, "month_price", 1500);
    int closed = 0;
    // Connected before submitting, as the signal can come while the wait below runs.
    QObject::connect(sheet.get(), &PurchaseSheetController::paidAtOnce, [&closed] { ++closed; });
    sheet->submitAndPay();
    ASSERT_TRUE(until([&] { return !sheet->submitting(); }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(waiting_, nullptr);
    EXPECT_TRUE(sheet->errorText().isEmpty());
    EXPECT_TRUE(launcher_.launched.empty());
    // The sheet's own notice callback stays silent. The text is left for the home page, where the
    // buyer is sent.
    EXPECT_TRUE(notices_.empty());
    const auto notice = changes_.takeHomeNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, "支付成功！正在更新订阅...");
    EXPECT_EQ(pages_, std::vector<PageLabel> {PageLabel::home});
    EXPECT_EQ(imports_, 1);
    // The balance of 2000 paid the price of 1500, which leaves 500. The order is therefore marked
    // as paid with nothing left in its total.
    EXPECT_EQ(fake_.data().user["balance"], 500);
    EXPECT_EQ(fake_.data().orders.front()["status"], 3);
    EXPECT_EQ(fake_.data().orders.front()["total_amount"], 0);
}

TEST_F(PurchaseSheetTest, FailuresShowTheirExceptionFormAndDismissalDropsReplies)
{
    // All three answers arrive with status 200, so the failure is read from the body. The
    // service's message is used when there is one, otherwise a fixed text for the step that
    // failed.
    struct Case {
        const char* route;
        Json body;
        const char* expected;
    } cases[] = {
        {"/user/order/save", {{"status", "fail"}}, "支付失败: Exception: 创建订单失败"},
        {"/user/order/save", {{"status", "fail"}, {"message", "库存不足"}}, "支付失败: Exception: 库存不足"},
        {"/user/order/checkout", {{"status", "success"}, {"data", nullptr}},
            "支付失败: Exception: 获取支付链接失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Removes the answer scripted in the round before, so that each round fails at its own
        // route.
        fake_.clearScripts();
        auto sheet = open({{"id", 1}}, "month_price", 1000);
        scriptJson(c.route, 200, c.body);
        sheet->submitAndPay();
        ASSERT_TRUE(until([&] { return !sheet->submitting(); }));
        EXPECT_EQ(sheet->errorText().toStdString(), c.expected);
        EXPECT_EQ(waiting_, nullptr);
    }

    fake_.clearScripts();
    auto sheet = open({{"id", 1}}, "month_price", 1000);
    holdRoute("/user/order/save");
    sheet->submitAndPay();
    // The request must be on hold before the sheet is dismissed; otherwise the test would not
    // cover a reply that comes after the dismissal.
    ASSERT_TRUE(until([&] { return fake_.heldCount() == 1; }));
    sheet->dismiss();
    fake_.release();
    ASSERT_TRUE(until([&] { return fake_.heldCount() == 0; }));
    // Nothing is expected to happen, so events run for 100 ms to let the released reply arrive
    // before the checks.
    processEventsUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(waiting_, nullptr);
    EXPECT_TRUE(sheet->errorText().isEmpty());
    // This one checkout belongs to the last case of the table. The first two stopped at saving,
    // and the dismissed sheet must not go on to add another.
    EXPECT_EQ(requestsTo("/user/order/checkout"), 1u);
}

} // namespace
} // namespace quenzit::test
