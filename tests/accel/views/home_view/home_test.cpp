#include "accel/views/home_view/accel_home_controller.h"

#include "accel/views/common/payment_waiting_controller.h"
#include "accel/views/profile_view/profile_rules.h"

#include "screen_fixture.h"

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

class AccelHomeTest : public ScreenFixture {
protected:
    std::unique_ptr<AccelHomeController> loaded()
    {
        auto home = std::make_unique<AccelHomeController>(services(), &popupShown_);
        home->start();
        EXPECT_TRUE(until([&] { return !home->loading(); }));
        return home;
    }
    void notices(const Json& data)
    {
        scriptJson("/user/notice/fetch", 200, {{"status", "success"}, {"data", data}});
    }
    void subscription(const Json& data)
    {
        scriptJson("/user/getSubscribe", 200, {{"status", "success"}, {"data", data}});
    }

    bool popupShown_ = false;
};

TEST(AccelHomeRulesTest, ExpiryAndTrafficTexts)
{
    const std::int64_t now = 1'700'000'000;
    struct Case {
        Json expiredAt;
        Json planId;
        std::string expected;
    } cases[] = {
        {nullptr, nullptr, "暂无套餐"},
        {nullptr, 3, "永久有效"},
        {0, 3, "永久有效"},
        // What panels send for a user who never bought a plan: no plan, although 0 is there.
        {0, nullptr, "暂无套餐"},
        // An expiry is a plan, with or without its id.
        {now + 86400, nullptr, "有效期还剩 1 天"},
        {now - 1, 3, "已过期"},
        {now + 90 * 60, 3, "有效期还剩 1 小时"},
        {now + 59 * 60 + 30, 3, "有效期还剩 59 分钟"},
        {now + 25 * 3600, 3, "有效期还剩 1 天"},
        {now + 86400.9, 3, "有效期还剩 1 天"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            AccelHomeController::formatExpireText({{"expired_at", c.expiredAt}, {"plan_id", c.planId}}, now),
            c.expected)
            << c.expiredAt;
    EXPECT_EQ(AccelHomeController::formatBytes(1610612736), "1.5 GB");
    EXPECT_EQ(AccelHomeController::formatBytes(0), "0 GB");
    EXPECT_EQ(AccelHomeController::formatBytes(-5), "0 GB");
    EXPECT_EQ(AccelHomeController::nodeLabel(0, QStringLiteral("香港")), QStringLiteral("点击选择接入点"));
    EXPECT_EQ(AccelHomeController::nodeLabel(2, QString()), QStringLiteral("自动选择"));
    EXPECT_EQ(AccelHomeController::stepSize(599), 16);
    EXPECT_EQ(AccelHomeController::stepSize(600), 24);
    EXPECT_FALSE(AccelHomeController::sideBySide(519));
    EXPECT_TRUE(AccelHomeController::sideBySide(520));
}

TEST_F(AccelHomeTest, SummaryAndPowerFollowTheSubscription)
{
    clock_.setWallEpochMs(1'700'000'000'000);
    subscription(
        {{"expired_at", 1'700'000'000 - 1}, {"plan_id", 3}, {"transfer_enable", 100}, {"u", 80}, {"d", 40}});
    auto home = loaded();
    EXPECT_EQ(home->expireText(), QStringLiteral("已过期"));
    EXPECT_EQ(home->remainingText(), QStringLiteral("0 GB"));
    EXPECT_TRUE(home->hasValidPlan());
    EXPECT_EQ(home->powerTap(false), QStringLiteral("start"));
    EXPECT_TRUE(consoleHas("[AccelHomeView] 首页数据请求完成: userInfo=true, subscribe=true, notices=true"));

    // A failed reply keeps the record; a record without plan offers the plans page, but a
    // connected control always stops.
    scriptJson("/user/getSubscribe", 500, {{"message", "x"}});
    home->refresh();
    ASSERT_TRUE(until([&] { return !home->refreshing(); }));
    EXPECT_TRUE(home->hasValidPlan());
    subscription({{"expired_at", nullptr}, {"plan_id", nullptr}});
    home->refresh();
    ASSERT_TRUE(until([&] { return !home->refreshing(); }));
    EXPECT_FALSE(home->hasValidPlan());
    EXPECT_EQ(home->expireText(), QStringLiteral("暂无套餐"));
    EXPECT_EQ(home->powerTap(false), QStringLiteral("offer"));
    EXPECT_EQ(home->powerTap(true), QStringLiteral("stop"));
    EXPECT_EQ(statusCalls_, (std::vector<bool> {true, false}));
    home->openPlans();
    EXPECT_EQ(pages_, std::vector<PageLabel> {PageLabel::plans});
    home->changeMode(2);
    home->changeMode(2);
    EXPECT_EQ(modeCalls_, (std::vector<Mode> {Mode::direct, Mode::direct}));
}

// One subscription record, as each screen that judges the plan reads it: the home's power control
// and summary, and the user centre's expiry badge. The records are the account service's own
// shapes; a never-bought account comes with "plan_id" null and "expired_at" 0 or null, and only
// that shape counts as no plan where the expiry alone would pass the plan test.
TEST_F(AccelHomeTest, EveryScreenJudgesThePlanOfTheSameRecords)
{
    constexpr std::int64_t kNow = 1'700'000'000; // 2023-11-14 22:13:20 UTC
    clock_.setWallEpochMs(kNow * 1000);
    struct Case {
        const char* name;
        Json record;
        const char* homeText;
        const char* power; // the power control while not connected: "start" or "offer"
        const char* centreText;
        bool centreRed;
    } cases[] = {
        {"permanent plan", {{"expired_at", nullptr}, {"plan_id", 3}}, "永久有效", "start", "永久", false},
        {"expiry 0 and no plan id sent", {{"expired_at", 0}}, "永久有效", "start", "无套餐", false},
        {"a second past its expiry", {{"expired_at", kNow - 1}, {"plan_id", 3}}, "已过期", "start",
            "2023-11-14", true},
        {"90 minutes left", {{"expired_at", kNow + 90 * 60}, {"plan_id", 3}}, "有效期还剩 1 小时", "start",
            "2023-11-14", true},
        {"an expiry and no plan id sent", {{"expired_at", kNow + 25 * 3600}}, "有效期还剩 1 天", "start",
            "2023-11-15", true},
        {"an expiry and a null plan id", {{"expired_at", kNow + 30 * 86400}, {"plan_id", nullptr}},
            "有效期还剩 30 天", "start", "2023-12-14", false},
        {"never bought, expiry 0", {{"expired_at", 0}, {"plan_id", nullptr}}, "暂无套餐", "offer", "无套餐",
            false},
        {"never bought, expiry 0 as a real", {{"expired_at", 0.0}, {"plan_id", nullptr}}, "暂无套餐", "offer",
            "无套餐", false},
        {"never bought, expiry null", {{"expired_at", nullptr}, {"plan_id", nullptr}}, "暂无套餐", "offer",
            "无套餐", false},
        {"never bought, no expiry sent", {{"plan_id", nullptr}}, "暂无套餐", "offer", "无套餐", false},
        {"nothing sent", Json::object(), "暂无套餐", "offer", "无套餐", false},
    };
    subscription(cases[0].record);
    auto home = loaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        subscription(c.record);
        home->refresh();
        ASSERT_TRUE(until([&] { return !home->refreshing(); }));
        EXPECT_EQ(home->expireText().toStdString(), c.homeText);
        EXPECT_EQ(home->powerTap(false).toStdString(), c.power);
        EXPECT_EQ(profile_rules::expiryText(c.record), c.centreText);
        EXPECT_EQ(profile_rules::expiryRed(c.record, kNow * 1000), c.centreRed);
    }
}

// Whatever was paid (a plan, an order from the history, a deposit, a traffic reset, or an order
// paid from the balance at checkout), the home shows the account as it now is at once: the user
// does not press the refresh button to see the new expiry and traffic.
TEST_F(AccelHomeTest, APaidOrderShowsOnTheHomeWithoutARefresh)
{
    constexpr std::int64_t kNow = 1'700'000'000;
    constexpr std::int64_t kGiB = 1073741824;
    clock_.setWallEpochMs(kNow * 1000);
    const auto account = [&](int days, std::int64_t usedGiB) {
        subscription({{"expired_at", kNow + days * 86400 + 60}, {"plan_id", 3},
            {"transfer_enable", 100 * kGiB}, {"u", 0}, {"d", usedGiB * kGiB}});
    };
    account(44, 40);
    auto home = loaded();
    ASSERT_EQ(home->expireText(), QStringLiteral("有效期还剩 44 天"));
    ASSERT_EQ(home->remainingText(), QStringLiteral("60.0 GB"));
    scriptJson("/user/order/check", 200, {{"status", "success"}, {"data", 3}});
    scriptJson("/user/order/detail", 200, {{"status", "success"}, {"data", {{"status", 3}}}});

    struct Case {
        const char* name;
        std::optional<PaymentVariant> waited; // none: paid from the balance at checkout
        int days;
        std::int64_t usedGiB;
    };
    const Case cases[] = {
        {"plan", PaymentVariant::plans, 74, 40},
        {"order from the history", PaymentVariant::orderHistory, 104, 40},
        {"deposit", PaymentVariant::deposit, 104, 30},
        {"traffic reset", PaymentVariant::trafficReset, 104, 0},
        {"paid at checkout", std::nullopt, 134, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        account(c.days, c.usedGiB);
        const std::size_t loads = requestsTo("/user/getSubscribe");
        std::unique_ptr<PaymentWaitingController> dialog;
        if (c.waited) {
            dialog = std::make_unique<PaymentWaitingController>(
                services(), *c.waited, "T1", "https://pay.test/p");
            dialog->start();
            timers_.advance(dialog->rules().interval);
            ASSERT_TRUE(until([&] { return dialog->paid(); }));
            EXPECT_EQ(requestsTo("/user/getSubscribe"), loads) << "nothing before the success steps";
            timers_.advance(500ms);
        } else {
            PaymentWaitingController::runPaidSteps(services(), PaymentVariant::plans, {}, {});
        }
        const QString expiry = QStringLiteral("有效期还剩 %1 天").arg(c.days);
        const QString remaining = QStringLiteral("%1.0 GB").arg(100 - c.usedGiB);
        EXPECT_TRUE(until([&] { return home->expireText() == expiry && home->remainingText() == remaining; }))
            << home->expireText().toStdString() << " " << home->remainingText().toStdString();
        EXPECT_EQ(requestsTo("/user/getSubscribe"), loads + 1);
        EXPECT_FALSE(home->loading()) << "the summary changes in place";
        EXPECT_FALSE(home->refreshing());
    }
}

// A payment that lands the user on the home leaves its notice there: the home shown takes it at
// once, a home not yet built (it is built afresh on every visit) when it starts; each notice once.
TEST_F(AccelHomeTest, APaymentsNoticeShowsOnTheHomeTheUserLandsOn)
{
    struct Shown {
        QString text;
        QString kind;
        int durationMs;
    };
    const auto listen = [](AccelHomeController& home, std::vector<Shown>& shown) {
        QObject::connect(
            &home, &AccelHomeController::message, [&shown](const QString& text, const QString& kind, int ms) {
                shown.push_back({text, kind, ms});
            });
    };

    // Not built yet when the payment switches the shell: the home that starts next shows it.
    PaymentWaitingController::runPaidSteps(services(), PaymentVariant::plans, {}, {});
    auto later = std::make_unique<AccelHomeController>(services(), &popupShown_);
    std::vector<Shown> laterShown;
    listen(*later, laterShown);
    EXPECT_TRUE(laterShown.empty()) << "nothing before the page starts";
    later->start();
    ASSERT_EQ(laterShown.size(), 1u);
    EXPECT_EQ(laterShown[0].text, QStringLiteral("支付成功！正在更新订阅..."));
    EXPECT_EQ(laterShown[0].kind, QStringLiteral("success"));
    EXPECT_EQ(laterShown[0].durationMs, 4000);
    ASSERT_TRUE(until([&] { return !later->loading(); }));
    later.reset();

    // Shown already: it takes the notice at once, and a home built afterwards does not repeat it.
    auto home = loaded();
    std::vector<Shown> shown;
    listen(*home, shown);
    PaymentWaitingController::runPaidSteps(services(), PaymentVariant::orderHistory, {}, {});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("支付成功！"));
    EXPECT_EQ(shown[0].kind, QStringLiteral("success"));
    auto next = std::make_unique<AccelHomeController>(services(), &popupShown_);
    std::vector<Shown> nextShown;
    listen(*next, nextShown);
    next->start();
    EXPECT_TRUE(nextShown.empty());
    ASSERT_TRUE(until([&] { return !next->loading() && !home->loading(); }));
}

// What panels send for a user who never bought a plan: "expired_at" 0 and "plan_id" null. The
// home agrees with the user centre: no plan, and the power control offers the plans page.
TEST_F(AccelHomeTest, AUserWhoNeverBoughtAPlanHasNone)
{
    fake_.data().user["plan_id"] = nullptr;
    fake_.data().user["expired_at"] = 0;
    auto home = loaded();
    EXPECT_FALSE(home->hasValidPlan());
    EXPECT_EQ(home->expireText(), QStringLiteral("暂无套餐"));
    EXPECT_EQ(home->powerTap(false), QStringLiteral("offer"));
    EXPECT_TRUE(statusCalls_.empty());
}

TEST_F(AccelHomeTest, NoticesShowOnlyVisibleOnesAndPopUpOncePerProcess)
{
    notices(Json {{"title", "not a list"}});
    auto home = loaded();
    EXPECT_TRUE(home->notices().isEmpty());

    const Json list = Json::array({
        {{"title", "隐藏"}, {"content", ""}, {"show", 0}, {"tags", {"弹窗"}}},
        {{"title", "文本一"}, {"content", "<p>a</p>"}, {"show", "1"}, {"tags", {"弹窗"}}},
        {{"title", "二"}, {"content", ""}, {"show", 1}, {"tags", {"弹窗"}}},
    });
    notices(list);
    std::vector<int> popups;
    QObject::connect(
        home.get(), &AccelHomeController::popupNotice, [&](int index) { popups.push_back(index); });
    home->refresh();
    ASSERT_TRUE(until([&] { return !home->refreshing(); }));
    ASSERT_EQ(home->notices().size(), 2);
    EXPECT_EQ(home->notices()[0].toMap()["title"].toString(), QStringLiteral("文本一"));
    EXPECT_TRUE(popupShown_);
    timers_.advance(499ms);
    EXPECT_TRUE(popups.empty());
    timers_.advance(1ms);
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0], 0);

    home->refresh();
    ASSERT_TRUE(until([&] { return !home->refreshing(); }));
    auto second = loaded();
    int secondPopups = 0;
    QObject::connect(second.get(), &AccelHomeController::popupNotice, [&](int) { ++secondPopups; });
    timers_.advance(1000ms);
    EXPECT_EQ(popups.size(), 1);
    EXPECT_EQ(secondPopups, 0);
}

// The success of a payment is seen whole: the once-per-process popup, which falls due 500 ms
// after the notices came, waits while a payment's notice is up (its 4 s and the bar's fade), the
// notice left for the page as it starts or one that comes while the 500 ms run alike.
TEST_F(AccelHomeTest, ThePopupWaitsUntilAPaymentsNoticeHasGone)
{
    notices(Json::array({{{"title", "春季优惠"}, {"content", ""}, {"show", 1}, {"tags", {"弹窗"}}}}));
    constexpr auto kNoticeUp
        = std::chrono::milliseconds(AccelHomeController::kNoticeMs) + AccelHomeController::kAfterNotice;
    struct Case {
        const char* name;
        std::optional<std::chrono::milliseconds> paidAt; // after the notices came; none: no payment
        std::chrono::milliseconds popupAt;
    } cases[] = {
        {"no payment", std::nullopt, AccelHomeController::kPopupDelay},
        {"paid before the home started", 0ms, kNoticeUp},
        {"paid while the popup's 500 ms run", 200ms, 200ms + kNoticeUp},
        {"paid as they end", AccelHomeController::kPopupDelay - 1ms,
            AccelHomeController::kPopupDelay - 1ms + kNoticeUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popupShown_ = false;
        const bool early = c.paidAt == 0ms;
        if (early)
            PaymentWaitingController::runPaidSteps(services(), PaymentVariant::plans, {}, {});
        AccelHomeController home(services(), &popupShown_);
        std::vector<std::chrono::milliseconds> messages;
        std::vector<std::chrono::milliseconds> popups;
        const auto started = clock_.monotonicNow();
        const auto elapsed = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.monotonicNow() - started);
        };
        QObject::connect(&home, &AccelHomeController::message,
            [&](const QString&, const QString&, int) { messages.push_back(elapsed()); });
        QObject::connect(&home, &AccelHomeController::popupNotice, [&](int index) {
            EXPECT_EQ(index, 0);
            popups.push_back(elapsed());
        });
        home.start();
        ASSERT_TRUE(until([&] { return !home.loading(); }));
        ASSERT_TRUE(popupShown_) << "armed as the notices came";
        if (c.paidAt && !early) {
            timers_.advance(*c.paidAt);
            PaymentWaitingController::runPaidSteps(services(), PaymentVariant::orderHistory, {}, {});
        }
        EXPECT_EQ(messages.size(), c.paidAt ? 1u : 0u);
        timers_.advance(c.popupAt - elapsed() - 1ms);
        EXPECT_TRUE(popups.empty()) << "1 ms before it is due";
        EXPECT_EQ(home.noticeShowing(), c.paidAt.has_value());
        timers_.advance(1ms);
        EXPECT_EQ(popups, std::vector<std::chrono::milliseconds> {c.popupAt});
        EXPECT_FALSE(home.noticeShowing());
        timers_.advance(10s);
        EXPECT_EQ(popups.size(), 1u) << "once";
    }
}

// The popup belongs to the visit of the page it came on, whatever becomes of the page object:
// armed only while the page is shown, shown once nothing lies over it, dropped when the user
// leaves the page first (and then never shown in this process, on this page or another).
TEST_F(AccelHomeTest, ThePopupShowsOnlyOnTheVisitItCameOn)
{
    enum What { leave, back, cover, uncover, refresh };
    struct Step {
        std::chrono::milliseconds at; // after the first notices came
        What what;
    };
    struct Case {
        const char* name;
        bool leftBeforeNotices;
        std::vector<Step> steps;
        std::optional<std::chrono::milliseconds> popupAt;
    } cases[] = {
        {"shown throughout", false, {}, 500ms},
        {"left before its 500 ms, back at once", false, {{200ms, leave}, {300ms, back}}, std::nullopt},
        {"left with the popup due while covered", false,
            {{100ms, cover}, {1000ms, leave}, {1500ms, back}, {1600ms, uncover}}, std::nullopt},
        {"covered when due: shown once uncovered", false, {{100ms, cover}, {2000ms, uncover}}, 2000ms},
        {"notices came while away: armed by a load on the next visit", true, {{0ms, back}, {100ms, refresh}},
            600ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices(Json::array({{{"title", "春季优惠"}, {"content", ""}, {"show", 1}, {"tags", {"弹窗"}}}}));
        popupShown_ = false;
        AccelHomeController home(services(), &popupShown_);
        std::vector<std::chrono::milliseconds> popups;
        std::optional<Clock::MonotonicTime> started;
        const auto elapsed = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.monotonicNow() - *started);
        };
        QObject::connect(&home, &AccelHomeController::popupNotice, [&](int) { popups.push_back(elapsed()); });
        if (c.leftBeforeNotices)
            holdRoute("/user/notice/fetch");
        home.start();
        if (c.leftBeforeNotices) {
            ASSERT_TRUE(until([&] { return fake_.heldCount() == 1; }));
            home.setPageShown(false);
            fake_.clearScripts();
            fake_.release();
        }
        ASSERT_TRUE(until([&] { return !home.loading(); }));
        started = clock_.monotonicNow();
        EXPECT_EQ(popupShown_, !c.leftBeforeNotices) << "armed only while shown";
        for (const Step& step : c.steps) {
            timers_.advance(step.at - elapsed());
            switch (step.what) {
            case leave:
                home.setPageShown(false);
                break;
            case back:
                home.setPageShown(true);
                break;
            case cover:
                home.setPageCovered(true);
                break;
            case uncover:
                home.setPageCovered(false);
                break;
            case refresh:
                home.refresh();
                ASSERT_TRUE(until([&] { return !home.refreshing(); }));
                break;
            }
        }
        timers_.advance(10s);
        home.refresh();
        ASSERT_TRUE(until([&] { return !home.refreshing(); }));
        timers_.advance(10s);
        EXPECT_TRUE(popupShown_);
        if (c.popupAt)
            EXPECT_EQ(popups, std::vector<std::chrono::milliseconds> {*c.popupAt});
        else
            EXPECT_TRUE(popups.empty());
    }
}

TEST_F(AccelHomeTest, RefreshReportsTheSubscriptionUpdateAndDoesNotOverlap)
{
    auto home = loaded();
    std::vector<QString> messages;
    QObject::connect(home.get(), &AccelHomeController::message,
        [&](const QString& text, const QString&, int) { messages.push_back(text); });
    holdRoute("/user/info");
    home->refresh();
    home->refresh();
    ASSERT_TRUE(until([&] { return fake_.heldCount() == 1; }));
    EXPECT_TRUE(home->refreshing());
    EXPECT_FALSE(home->loading()); // a refresh keeps the content
    fake_.release();
    ASSERT_TRUE(until([&] { return !home->refreshing(); }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("订阅节点已更新"));

    refreshResult_ = false;
    fake_.clearScripts();
    home->refresh();
    ASSERT_TRUE(until([&] { return !home->refreshing(); }));
    EXPECT_EQ(messages.back(), QStringLiteral("订阅节点更新失败"));

    // A notice that cannot be read ends the load with the console line; loading still clears.
    notices(Json::array({{{"title", 5}}}));
    auto broken = loaded();
    EXPECT_TRUE(consoleHas("[AccelHomeView] 加载用户数据失败: "));
}

} // namespace
} // namespace quenzit::test
