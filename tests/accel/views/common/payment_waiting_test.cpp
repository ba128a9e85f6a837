#include "accel/views/common/payment_waiting_controller.h"

#include "screen_fixture.h"

#include <QSignalSpy>

#include <memory>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

class PaymentWaitingTest : public ScreenFixture {
protected:
    std::unique_ptr<PaymentWaitingController> open(
        PaymentVariant variant, std::string url = "https://pay.test/p")
    {
        auto controller = std::make_unique<PaymentWaitingController>(
            services(), variant, "T&1", std::move(url),
            [this]() -> QCoro::Task<> {
                ++paidCalls_;
                co_return;
            },
            [this](const std::string& text, AccountMessageKind) { notices_.push_back(text); });
        QObject::connect(controller.get(), &PaymentWaitingController::closeRequested, [this] { ++closes_; });
        controller->start();
        return controller;
    }
    // Replies to both status requests with this data.
    void answer(const Json& checkData, const Json& detailData)
    {
        scriptJson("/user/order/check", 200, {{"status", "success"}, {"data", checkData}});
        scriptJson("/user/order/detail", 200, {{"status", "success"}, {"data", detailData}});
    }
    std::size_t statusRequests() const
    {
        return requestsTo("/user/order/check") + requestsTo("/user/order/detail");
    }
    // One timer interval, then the check it started is answered.
    void tick(PaymentWaitingController& controller, std::chrono::milliseconds by)
    {
        timers_.advance(by);
        ASSERT_TRUE(until([&] { return !controller.checking(); }));
    }

    int paidCalls_ = 0;
    int closes_ = 0;
    std::vector<std::string> notices_;
};

TEST_F(PaymentWaitingTest, VariantsPollAtTheirIntervalAndKnowTheirPaidSet)
{
    struct Case {
        PaymentVariant variant;
        std::chrono::milliseconds interval;
        bool paidOnFour;
        bool stopsOnCancel;
        bool showsChecking;
    } cases[] = {
        {PaymentVariant::orderHistory, 5000ms, true, false, true},
        {PaymentVariant::plans, 5000ms, true, true, true},
        {PaymentVariant::deposit, 3000ms, false, true, false},
        {PaymentVariant::trafficReset, 3000ms, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        fake_.clearRequests();
        answer(2, Json {{"status", 2}});
        auto controller = open(c.variant);
        EXPECT_EQ(launcher_.launched.back(), "https://pay.test/p");
        EXPECT_EQ(controller->showsChecking(), c.showsChecking);
        // The first check goes out one interval after opening, not before.
        timers_.advance(c.interval - 1ms);
        EXPECT_EQ(statusRequests(), 0u);
        tick(*controller, 1ms);
        ASSERT_EQ(statusRequests(), 1u);
        EXPECT_EQ(controller->polling(), !c.stopsOnCancel);
        EXPECT_EQ(controller->statusLine() == QStringLiteral("订单已取消"), c.stopsOnCancel);
        EXPECT_FALSE(controller->paid());

        answer(4, Json {{"status", 4}});
        controller->checkOrderStatus();
        ASSERT_TRUE(until([&] { return !controller->checking(); }));
        EXPECT_EQ(controller->paid(), c.paidOnFour);
        controller->close();
    }
    // The trade number is percent-encoded into the detail address.
    EXPECT_EQ(fake_.requestsTo("/user/order/detail").back().query, "trade_no=T%261");
}

TEST_F(PaymentWaitingTest, CheckRepliesAreReadByTheirShape)
{
    struct Case {
        Json data;
        bool paid;
    } cases[] = {
        {3, true}, {4, true}, {Json::object(), false}, // a map without "status" counts as 0
        {Json {{"status", 3}}, true}, {Json {{"status", "3"}}, false}, // a text matches nothing
        {nullptr, false}, {"3", false}, // cannot be indexed: the check ends quietly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.dump());
        answer(c.data, nullptr);
        auto controller = open(PaymentVariant::orderHistory);
        tick(*controller, 5000ms);
        EXPECT_EQ(controller->paid(), c.paid);
        EXPECT_EQ(controller->polling(), !c.paid);
    }
}

TEST_F(PaymentWaitingTest, ATickWhileACheckIsInFlightSendsNothingButCounts)
{
    holdRoute("/user/order/check");
    auto controller = open(PaymentVariant::plans);
    timers_.advance(5000ms);
    ASSERT_TRUE(until([&] { return fake_.heldCount() == 1; }));
    timers_.advance(5000ms);
    EXPECT_EQ(controller->ticks(), 2);
    EXPECT_EQ(requestsTo("/user/order/check"), 1u);
    fake_.release();
    ASSERT_TRUE(until([&] { return !controller->checking(); }));
}

TEST_F(PaymentWaitingTest, PlansVariantStopsAfterSixtyChecksAndManualChecksGoOn)
{
    answer(0, nullptr);
    auto controller = open(PaymentVariant::plans);
    for (int i = 0; i < 60; ++i)
        tick(*controller, 5000ms);
    EXPECT_EQ(requestsTo("/user/order/check"), 60u);
    EXPECT_TRUE(controller->polling());
    timers_.advance(5000ms); // 305 s
    EXPECT_FALSE(controller->polling());
    EXPECT_EQ(controller->statusLine().toStdString(), "轮询超时，请手动检查");
    EXPECT_EQ(requestsTo("/user/order/check"), 60u);

    answer(3, nullptr);
    controller->checkOrderStatus();
    ASSERT_TRUE(until([&] { return controller->paid(); }));
    timers_.advance(500ms);
    // The plan store is out of view once the shell shows the home: the home shows the notice.
    EXPECT_TRUE(notices_.empty());
    const auto notice = changes_.takeHomeNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, "支付成功！正在更新订阅...");
    EXPECT_EQ(notice->kind, AccountMessageKind::success);
    EXPECT_EQ(pages_, std::vector<PageLabel> {PageLabel::home});
    EXPECT_EQ(imports_, 1);
    EXPECT_EQ(closes_, 1);
}

// Only the plan purchase gives up after its checks: the others poll for as long as the dialog is
// shown (40 minutes here), and a dialog whose polling ends unpaid, on a cancelled order, always lets
// the user check by hand.
TEST_F(PaymentWaitingTest, OtherVariantsPollWhileShownAndAStoppedDialogOffersTheManualCheck)
{
    struct Case {
        PaymentVariant variant;
        std::chrono::milliseconds interval;
        bool stopsOnCancel;
    } cases[] = {
        {PaymentVariant::orderHistory, 5000ms, false},
        {PaymentVariant::deposit, 3000ms, true},
        {PaymentVariant::trafficReset, 3000ms, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        answer(0, Json {{"status", 0}});
        auto controller = open(c.variant);
        const int ticksIn40Minutes = static_cast<int>(std::chrono::milliseconds(40 * 60 * 1000) / c.interval);
        for (int i = 0; i < ticksIn40Minutes; ++i)
            timers_.advance(c.interval);
        ASSERT_TRUE(until([&] { return !controller->checking(); }));
        EXPECT_TRUE(controller->polling());
        EXPECT_EQ(controller->ticks(), ticksIn40Minutes);
        EXPECT_NE(controller->statusLine().toStdString(), "轮询超时，请手动检查");
        EXPECT_FALSE(controller->hasManualCheck()) << "no manual check while the dialog polls";

        answer(2, Json {{"status", 2}});
        tick(*controller, c.interval);
        EXPECT_EQ(controller->polling(), !c.stopsOnCancel);
        EXPECT_EQ(controller->hasManualCheck(), c.stopsOnCancel);
        if (c.stopsOnCancel) {
            answer(3, Json {{"status", 3}});
            controller->checkOrderStatus();
            ASSERT_TRUE(until([&] { return controller->paid(); }));
            EXPECT_FALSE(controller->hasManualCheck());
        }
        controller->close();
    }
}

TEST_F(PaymentWaitingTest, ClosingSendsNothingAndALateReplyTouchesNothing)
{
    answer(3, nullptr);
    holdRoute("/user/order/check");
    auto controller = open(PaymentVariant::orderHistory);
    timers_.advance(5000ms);
    ASSERT_TRUE(until([&] { return fake_.heldCount() == 1; }));
    controller->close();
    fake_.release();
    ASSERT_TRUE(until([&] { return !fake_.heldCount(); }));
    processEventsUntil([] { return false; }, 100ms);
    EXPECT_FALSE(controller->paid());
    timers_.advance(60000ms);
    EXPECT_EQ(requestsTo("/user/order/check"), 1u);
    EXPECT_EQ(paidCalls_, 0);
    EXPECT_EQ(closes_, 1);
    EXPECT_TRUE(notices_.empty());
}

TEST_F(PaymentWaitingTest, SuccessStepsOfEachVariant)
{
    struct Case {
        PaymentVariant variant;
        int paidCalls;
        std::vector<std::string> notices; // in the opener's message bar
        std::optional<std::string> homeNotice; // left for the account home the user lands on
        std::size_t pages;
        int imports;
    } cases[] = {
        {PaymentVariant::orderHistory, 1, {}, "支付成功！", 1, 1},
        {PaymentVariant::deposit, 1, {}, std::nullopt, 0, 0},
        {PaymentVariant::trafficReset, 1, {"流量重置支付成功"}, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        paidCalls_ = 0;
        closes_ = 0;
        notices_.clear();
        pages_.clear();
        imports_ = 0;
        answer(3, Json {{"status", 3}});
        auto controller = open(c.variant);
        tick(*controller, controller->rules().interval);
        ASSERT_TRUE(controller->paid());
        EXPECT_EQ(controller->title().toStdString(), controller->rules().paidTitle);
        EXPECT_EQ(paidCalls_, 0);
        timers_.advance(500ms);
        EXPECT_EQ(closes_, 1);
        EXPECT_EQ(paidCalls_, c.paidCalls);
        EXPECT_EQ(notices_, c.notices);
        const auto homeNotice = changes_.takeHomeNotice();
        EXPECT_EQ(homeNotice ? std::optional<std::string>(homeNotice->text) : std::nullopt, c.homeNotice);
        EXPECT_EQ(pages_.size(), c.pages);
        EXPECT_EQ(imports_, c.imports);
        // "完成" after the success steps ran does nothing more.
        controller->handlePaymentSuccess();
        EXPECT_EQ(paidCalls_, c.paidCalls);
    }
}

TEST_F(PaymentWaitingTest, APaymentPageThatDoesNotOpenIsToldAndTheDialogStaysAsItIs)
{
    struct Case {
        const char* name;
        std::string url;
        bool browserTakesIt;
        int messages; // on opening, and again on the reopen control
    } cases[] = {
        {"opened", "https://pay.test/p", true, 0},
        {"no browser", "https://pay.test/p", false, 2},
        {"no web address", "alipays://platformapi/startapp", true, 2},
    };
    for (const PaymentVariant variant : {PaymentVariant::orderHistory, PaymentVariant::plans,
             PaymentVariant::deposit, PaymentVariant::trafficReset}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(variant)));
            launcher_.result = c.browserTakesIt;
            auto controller = std::make_unique<PaymentWaitingController>(services(), variant, "T1", c.url);
            QSignalSpy messages(controller.get(), &PaymentWaitingController::message);
            const QString statusLine = controller->statusLine();
            controller->start();
            controller->openPaymentUrl();
            ASSERT_EQ(messages.size(), c.messages);
            for (const QList<QVariant>& message : messages) {
                EXPECT_EQ(message.at(0).toString().toStdString(), "无法打开链接: " + c.url);
                EXPECT_EQ(message.at(1).toString(), QStringLiteral("error"));
            }
            EXPECT_TRUE(controller->polling());
            EXPECT_EQ(controller->statusLine(), statusLine);
            EXPECT_FALSE(controller->closed());
            controller->close();
        }
    }
    EXPECT_EQ(closes_, 0);
}

TEST_F(PaymentWaitingTest, OnlyWebAddressesAreOpenedAndErrorsAreLogged)
{
    auto controller = open(PaymentVariant::trafficReset, "javascript:alert(1)");
    EXPECT_TRUE(launcher_.launched.empty());
    controller->close();

    base_.clear(); // no service address: the check raises
    auto failing = open(PaymentVariant::trafficReset);
    tick(*failing, 3000ms);
    EXPECT_TRUE(consoleHas("检查重置流量订单状态失败: Exception: API 基础地址未配置"));
    EXPECT_TRUE(failing->polling());
}

} // namespace
} // namespace quenzit::test
