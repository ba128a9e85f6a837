/*
 * Checks the account page: its plan, expiry and traffic texts, and the actions that start from it,
 * such as redeeming a gift card, opening links, checking for updates and logging out. A test
 * scripts the subscription record or edits the fake's data, loads the page and reads what it
 * shows. Time is driven by hand: a clock decides when showing the page again reloads it, and
 * timers drive the end of a logout. Messages, notices, dialogs, launched links and console lines
 * are collected by the fixture and read afterwards.
 */
#include "accel/views/profile_view/gift_card_controller.h"
#include "accel/views/profile_view/profile_rules.h"
#include "providers/settings_holders.h"

#include "profile_world.h"

#include <QSignalSpy>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

// The clock counts milliseconds, while the expiry in a record is in seconds.
constexpr std::int64_t kProfileNow = FakeClock::kDefaultStartEpochMs / 1000; // 2025-01-01 UTC
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDaySeconds = 24 * kHour;

class ProfileTest : public ProfileWorld { };

TEST_F(ProfileTest, AFailedFirstLoadShowsTheEmptyValues)
{
    scriptJson("/user/getSubscribe", 500, {{"message", "busy"}});
    auto centre = loadedPage();
    // A failed subscription load is not an error state for the page: it shows the empty values and
    // puts up no message.
    EXPECT_FALSE(centre->hasError());
    EXPECT_EQ(centre->planText().toStdString(), "未订阅");
    EXPECT_EQ(centre->expiryText().toStdString(), "无套餐");
    EXPECT_EQ(centre->trafficText().toStdString(), "0 B / 0 B");
    EXPECT_EQ(centre->usageFill(), 0.0);
    EXPECT_TRUE(centre->resetText().isEmpty());
    // The account configuration is asked for even though the subscription request failed.
    EXPECT_EQ(requestsTo("/user/comm/config"), 1u);
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(consoleHas("[ProfileView] 开始加载用户数据..."));
}

TEST_F(ProfileTest, ExpiryTextAndBadgeFollowThePlanAndTheDaysLeft)
{
    // A date in the record is shown even without a plan. With none, or with 0, a plan means
    // permanent and no plan means there is nothing to expire. The badge is red below seven whole
    // days: 6 days and 23 hours count as 6 and are red, exactly 7 days are not. An expiry that has
    // passed is red as well.
    struct Case {
        const char* name;
        Json record;
        const char* expiry;
        bool red;
    } cases[] = {
        {"plan, expiry 0", {{"plan_id", 1}, {"expired_at", 0}}, "永久", false},
        {"plan, expiry null", {{"plan_id", 1}, {"expired_at", nullptr}}, "永久", false},
        {"no plan, no expiry", {{"plan_id", nullptr}}, "无套餐", false},
        // What panels keep for a user who never bought a plan.
        {"no plan, expiry 0", {{"plan_id", nullptr}, {"expired_at", 0}}, "无套餐", false},
        {"no plan, expiry in 3 days", {{"plan_id", nullptr}, {"expired_at", kProfileNow + 3 * kDaySeconds}},
            "2025-01-04", true},
        {"6 days 23 hours", {{"plan_id", 1}, {"expired_at", kProfileNow + 6 * kDaySeconds + 23 * kHour}},
            "2025-01-07", true},
        {"exactly 7 days", {{"plan_id", 1}, {"expired_at", kProfileNow + 7 * kDaySeconds}}, "2025-01-08",
            false},
        {"passed 12 hours ago", {{"plan_id", 1}, {"expired_at", kProfileNow - 12 * kHour}}, "2024-12-31",
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptRecord(c.record);
        // A new page for each record, so the rule that limits reloads plays no part here.
        auto centre = loadedPage();
        EXPECT_EQ(centre->expiryText().toStdString(), c.expiry);
        EXPECT_EQ(centre->expiryRed(), c.red);
    }
    const std::int64_t nowMs = kProfileNow * 1000;
    // Two and a half days ago gives -2, not -3: the count is cut toward zero. The expiry goes in
    // as seconds, the present time as milliseconds.
    EXPECT_EQ(profile_rules::daysUntilExpiry(Json(kProfileNow - 5 * kDaySeconds / 2), nowMs), -2);
    // A missing expiry gives no value instead of 0, which would read as expiring within a day.
    EXPECT_EQ(profile_rules::daysUntilExpiry(Json(nullptr), nowMs), std::nullopt);
}

TEST_F(ProfileTest, TheTrafficBarFillsAndTurnsRedAtItsBoundaries)
{
    // Red begins above 90%, not at it: 900 of 1000 bytes is not red, 901 is. The fill stops at 1.0
    // although 3072 of 2048 bytes is one and a half times the total, while the text keeps the real
    // figures. A total of 0 gives an empty bar, not a division by zero. Units change at 1024, so
    // 1000 stays in bytes.
    struct Case {
        std::int64_t u, d, total;
        double fill;
        bool red;
        const char* text;
    } cases[] = {
        {400, 500, 1000, 0.9, false, "900.00 B / 1000.00 B"},
        {401, 500, 1000, 0.901, true, "901.00 B / 1000.00 B"},
        {1536, 1536, 2048, 1.0, true, "3.00 KB / 2.00 KB"},
        {10, 0, 0, 0.0, false, "10.00 B / 0 B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scriptRecord({{"plan_id", 1}, {"u", c.u}, {"d", c.d}, {"transfer_enable", c.total}, {"reset_day", 5},
            {"plan", {{"name", "月付"}}}, {"email", "a@b.test"}});
        auto centre = loadedPage();
        // The fill is a floating-point quotient, so it is compared with a tolerance.
        EXPECT_NEAR(centre->usageFill(), c.fill, 1e-9);
        EXPECT_EQ(centre->usageRed(), c.red);
        EXPECT_EQ(centre->trafficText().toStdString(), c.text);
        EXPECT_EQ(centre->resetText().toStdString(), "已用流量将在5日后重置");
        EXPECT_EQ(centre->planText().toStdString(), "月付");
        EXPECT_EQ(centre->email().toStdString(), "a@b.test");
    }
}

TEST_F(ProfileTest, ReloadsOnlyWhenShownAgainFiveSecondsAfterTheLastLoadStarted)
{
    auto centre = loadedPage();
    ASSERT_EQ(requestsTo("/user/getSubscribe"), 1u);

    // Together with the 100 ms further down this makes exactly five seconds, so the two calls sit
    // on either side of the limit and the limit itself already reloads.
    clock_.advance(4900ms);
    centre->loadIfNeeded();
    EXPECT_FALSE(centre->loading());
    EXPECT_EQ(requestsTo("/user/getSubscribe"), 1u);

    clock_.advance(100ms);
    centre->loadIfNeeded();
    // loading() is true as soon as the call returns, which is what makes the negative check before
    // it meaningful.
    EXPECT_TRUE(centre->loading());
    ASSERT_TRUE(until([&] { return !centre->loading(); }));
    EXPECT_EQ(requestsTo("/user/getSubscribe"), 2u);
    EXPECT_TRUE(consoleHas("[ProfileView] 检测到需要刷新数据，上次加载: "));

    // A load that takes longer than the rule's interval is not followed by another one: only
    // showing the page again reloads.
    holdRoute("/user/getSubscribe");
    // A direct reload() does not ask for the interval: the clock has not moved since the last load
    // began.
    centre->reload();
    ASSERT_TRUE(until([&] { return fake_.heldCount() == 1; }));
    // The clock passes the limit while the request is still on hold, so the load lasts longer than
    // the interval.
    clock_.advance(6s);
    // Lifts the hold on the route before letting the waiting reply go, so that the request after
    // it is answered normally.
    fake_.clearScripts();
    fake_.release();
    ASSERT_TRUE(until([&] { return !centre->loading(); }));
    EXPECT_EQ(requestsTo("/user/getSubscribe"), 3u);
    // The interval runs from the start of a load, not from its end. Six seconds have passed since
    // then, so this call reloads although the load has only just finished.
    centre->loadIfNeeded();
    EXPECT_TRUE(until([&] { return requestsTo("/user/getSubscribe") == 4u; }));
}

TEST_F(ProfileTest, SupportEntriesOpenOnlyWebAddresses)
{
    customerService_ = true;
    website_ = "https://site.test";
    auto centre = loadedPage();
    EXPECT_TRUE(centre->hasCustomerService());
    EXPECT_TRUE(centre->hasWebsite());

    // Listed, but the vendor is unknown: nothing opens and nothing is said.
    centre->openCustomerService();
    EXPECT_TRUE(launcher_.launched.empty());
    EXPECT_TRUE(messages_.empty());

    centre->openWebsite();
    EXPECT_EQ(launcher_.launched, std::vector<std::string> {"https://site.test"});
    // Links to other apps, scripts, local files and plain text are all refused with a red message
    // that repeats the link.
    for (const char* link : {"tg://join?x=1", "javascript:alert(1)", "file:///etc/passwd", "not a link"}) {
        centre->openUrl(QString::fromUtf8(link));
        EXPECT_EQ(messages_.back(), std::string("无法打开链接: ") + link);
        EXPECT_EQ(kinds_.back(), "error");
    }
    // Still the website opened before the loop; none of the refused links reached the launcher.
    EXPECT_EQ(launcher_.launched.size(), 1u);
}

TEST_F(ProfileTest, TheGroupEntryAppearsWithALinkAndStaysAfterFailedLoads)
{
    // Without a link in the configuration the entry is hidden. It appears after the next load,
    // once the service sends one.
    fake_.data().accountConfig = Json::object();
    auto centre = loadedPage();
    EXPECT_FALSE(centre->hasGroupLink());

    fake_.data().accountConfig = {{"telegram_discuss_link", "https://t.test/group"}};
    centre->reload();
    ASSERT_TRUE(until([&] { return !centre->loading(); }));
    EXPECT_TRUE(centre->hasGroupLink());

    scriptJson("/user/comm/config", 500, {{"message", "busy"}});
    centre->reload();
    ASSERT_TRUE(until([&] { return !centre->loading(); }));
    // A failed configuration load keeps the last known link, and openGroup() below still opens it.
    EXPECT_TRUE(centre->hasGroupLink());
    centre->openGroup();
    EXPECT_EQ(launcher_.launched, std::vector<std::string> {"https://t.test/group"});
}

TEST_F(ProfileTest, GiftCardRedemption)
{
    auto centre = loadedPage();
    // The test owns each dialog it asks for. static_cast does not check the type, so this must be
    // changed along with what giftCard() creates.
    std::unique_ptr<GiftCardController> dialog(static_cast<GiftCardController*>(centre->giftCard()));
    QSignalSpy closes(dialog.get(), &GiftCardController::closeRequested);

    // A code of blanks counts as empty: the dialog says so, stays open and sends nothing.
    dialog->setCode(QStringLiteral("   "));
    dialog->redeem();
    EXPECT_EQ(messages_.back(), "请输入礼品卡代码");
    EXPECT_EQ(requestsTo("/user/redeemgiftcard"), 0u);
    EXPECT_EQ(closes.count(), 0);

    dialog->setCode(QStringLiteral(" WRONG "));
    dialog->redeem();
    // A refused card closes the dialog too, and the reason is shown on the page.
    ASSERT_TRUE(until([&] { return closes.count() == 1; }));
    EXPECT_EQ(fake_.requestsTo("/user/redeemgiftcard").back().formValue("giftcard"), "WRONG");
    EXPECT_EQ(messages_.back(), "礼品卡无效");
    EXPECT_EQ(kinds_.back(), "error");

    // Closed while the request runs: no message, but the success still reloads the page.
    const std::size_t said = messages_.size();
    // Taken before the second dialog, so the checks below count just the reloads of the two
    // successful cards.
    const std::size_t loads = requestsTo("/user/getSubscribe");
    std::unique_ptr<GiftCardController> second(static_cast<GiftCardController*>(centre->giftCard()));
    holdRoute("/user/redeemgiftcard");
    second->setCode(QStringLiteral("QUENZIT-GIFT"));
    second->redeem();
    EXPECT_TRUE(second->busy());
    // The request has to be on its way before close(), or the test would not cover closing during
    // a redemption.
    ASSERT_TRUE(until([&] { return fake_.heldCount() == 1; }));
    second->close();
    fake_.clearScripts();
    fake_.release();
    ASSERT_TRUE(until([&] { return requestsTo("/user/getSubscribe") == loads + 1; }));
    EXPECT_EQ(messages_.size(), said);

    std::unique_ptr<GiftCardController> third(static_cast<GiftCardController*>(centre->giftCard()));
    third->setCode(QStringLiteral("QUENZIT-GIFT"));
    third->redeem();
    ASSERT_TRUE(until([&] { return requestsTo("/user/getSubscribe") == loads + 2; }));
    EXPECT_EQ(messages_.back(), "兑换成功！余额已到账");
    EXPECT_EQ(kinds_.back(), "success");
    // The wait above ends when the reload's request is counted, which can be before its answer is
    // handled. The page's state is read after all requests are done.
    ASSERT_TRUE(untilRequestsDone());
    EXPECT_FALSE(centre->loading());
    EXPECT_FALSE(centre->hasError());
}

TEST_F(ProfileTest, CustomOverwriteNeedsACurrentProfile)
{
    auto centre = loadedPage();
    QSignalSpy opened(centre.get(), &ProfileController::overwriteRequested);
    // Without a profile id the call returns false and shows a notice, and the signal that opens
    // the editor is not sent.
    EXPECT_FALSE(centre->openCustomOverwrite(QString()));
    EXPECT_EQ(dialogs_.notices, std::vector<std::string> {"请先获取订阅配置"});
    EXPECT_EQ(opened.count(), 0);
    // This id is 2 to the power of 53 plus 1, the first whole number a double cannot hold. It
    // would come back changed if it were passed as a floating-point number anywhere on the way.
    EXPECT_TRUE(centre->openCustomOverwrite(QStringLiteral("9007199254740993")));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.front().front().toString(), QStringLiteral("9007199254740993"));
}

TEST_F(ProfileTest, CheckUpdateShowsTheVersionAndReportsAFailureThenItsDialog)
{
    auto centre = loadedPage();
    EXPECT_EQ(centre->versionText().toStdString(), "当前版本 v1.2.3");

    // Runs the task to its end, so the dialog and notices can be checked without another wait.
    testkit::awaitTask(centre->runCheckUpdate());
    ASSERT_EQ(dialogs_.opened.size(), 1u);
    EXPECT_FALSE(dialogs_.opened.back().second.value("failed").toBool());
    EXPECT_TRUE(dialogs_.notices.empty());

    checkFails_ = true;
    testkit::awaitTask(centre->runCheckUpdate());
    ASSERT_EQ(dialogs_.notices.size(), 1u);
    // Looks for the reason inside the notice, so the wording around it may change.
    EXPECT_NE(dialogs_.notices.front().find("update server down"), std::string::npos);
    // The first check already opened one dialog. The failed one opens its result as well, after
    // the notice, with "failed" set.
    ASSERT_EQ(dialogs_.opened.size(), 2u);
    EXPECT_EQ(dialogs_.opened.back().first.toStdString(), AccelController::kCheckResultDialog);
    EXPECT_TRUE(dialogs_.opened.back().second.value("failed").toBool());
}

TEST_F(ProfileTest, LogoutClearsProfilesAndLoginEvenWhenStoppingFailsOrHangs)
{
    for (StopBehaviour stop : {StopBehaviour::fails, StopBehaviour::hangs}) {
        SCOPED_TRACE(stop == StopBehaviour::fails ? "stop fails" : "stop hangs");
        stop_ = stop;
        // Login, profile and current id are set up again in each round, because the logout of the
        // round before removed them.
        auth_.saveAuth("Bearer screen-test", std::nullopt);
        Profile profile = Profile::normal("P");
        profile.id = 7;
        container_->notifier(profilesProvider)->put(profile);
        container_->notifier(currentProfileIdProvider)->setState(7);
        ASSERT_TRUE(auth_.isLoggedIn());

        auto centre = loadedPage();
        QSignalSpy signedOut(centre.get(), &ProfileController::signedOut);
        centre->logout();
        // A stop that hangs is given up after kStopLimit. The limit runs on the test's timers, so
        // without this step the logout would not end.
        if (stop == StopBehaviour::hangs) {
            EXPECT_TRUE(centre->loggingOut());
            timers_.advance(AccelController::kStopLimit);
        }
        ASSERT_TRUE(until([&] { return !centre->loggingOut(); }));
        EXPECT_TRUE(container_->read(profilesProvider)->empty());
        EXPECT_EQ(container_->read(currentProfileIdProvider), std::nullopt);
        EXPECT_FALSE(auth_.isLoggedIn());
        // Profiles and login are already gone at this point, but the signal comes 100 ms later:
        // not after 99 ms, and once after one more.
        EXPECT_EQ(signedOut.count(), 0);
        timers_.advance(99ms);
        EXPECT_EQ(signedOut.count(), 0);
        timers_.advance(1ms);
        EXPECT_EQ(signedOut.count(), 1);
        // A stop that fails or hangs is not reported on the page; the logout completes all the
        // same.
        EXPECT_TRUE(messages_.empty());
    }
}

TEST_F(ProfileTest, MoneyTextOfTheResetPrice)
{
    // The price is in cents and may come as a number or as numeric text. Fractions are cut, so
    // 15.5 gives ¥0.15, but 1499.9999999999998 counts as 1500. Text that is no number, and null,
    // give ¥0.00.
    const std::pair<Json, const char*> cases[]
        = {{Json(1500), "¥15.00"}, {Json("1500"), "¥15.00"}, {Json(5), "¥0.05"}, {Json(15.5), "¥0.15"},
            {Json(1499.9999999999998), "¥15.00"}, {Json("abc"), "¥0.00"}, {Json(nullptr), "¥0.00"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ProfileController::formatMoney(value), text) << value.dump();
}

} // namespace
} // namespace quenzit::test
