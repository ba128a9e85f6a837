/*
 * Checks the sizing and content rules of the dashboard, then the timing of its start button. The
 * layout tests call pure functions with boundary values and share no state. The start button tests
 * use a fixture whose fake clock moves just when a test advances it, so the wait between a press
 * and its request is exact to the millisecond. A press changes the look at once, the request
 * follows after the wait, and the end of the request brings the look back to the real state unless
 * a newer press is waiting.
 */
#include "common/color/hct.h"
#include "common/time/completer.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "common/view/dashboard_layout.h"
#include "common/view/text_scale.h"
#include "core/actions/start_toggle.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace quenzit {
namespace {

using W = DashboardWidget;

TEST(DashboardLayout, ColumnsGrowByFourPerStarted280PixelsFromAMinimumOf8)
{
    // The count is 4 * ceil(width / 280), but at least 8. A width of 840 is exactly three steps
    // and gives 12, while 841 starts a fourth and gives 16. Zero and negative widths fall back to
    // the minimum.
    const std::pair<double, int> cases[] = {
        {0, 8},
        {-5, 8},
        {1, 8},
        {500, 8},
        {560, 8},
        {560.5, 12},
        {840, 12},
        {841, 16},
        {1000, 16},
        {1120, 16},
        {1121, 20},
    };
    for (const auto& [width, columns] : cases) {
        SCOPED_TRACE(width);
        EXPECT_EQ(dashboardColumns(width), columns);
    }
    EXPECT_DOUBLE_EQ(dashboardSpacing(1.0), 14);
    EXPECT_LT(dashboardSpacing(0.8), 14);
    EXPECT_DOUBLE_EQ(dashboardSpacing(1.4), 14) << "spacing never grows with the text";
}

TEST(DashboardLayout, StoredVpnCardIsNeitherShownNorOfferedButStaysStored)
{
    const std::vector<W> stored {W::vpnButton, W::tunButton, W::outboundMode};
    // The stored list is filtered for the platform and keeps its own order; Windows drops the VPN
    // card here.
    const std::vector<W> shown = shownDashboardWidgets(stored, SupportPlatform::Windows);
    EXPECT_EQ(shown, (std::vector<W> {W::tunButton, W::outboundMode}));
    // What can be added is worked out from the shown list, not the stored one. The VPN card is
    // missing from the result all the same, because the platform rule applies here too.
    const std::vector<W> addable = addableDashboardWidgets(shown, SupportPlatform::Windows);
    EXPECT_EQ(addable,
        (std::vector<W> {W::outboundModeV2, W::trafficUsage, W::networkDetection, W::systemProxyButton}));
    EXPECT_EQ(stored.front(), W::vpnButton) << "reading never rewrites the stored list";

    // On Android the desktop switches give way to the VPN card.
    EXPECT_EQ(shownDashboardWidgets(stored, SupportPlatform::Android),
        (std::vector<W> {W::vpnButton, W::outboundMode}));
}

TEST(DashboardLayout, AddableFollowsDeclarationOrderWhateverTheShownOrder)
{
    EXPECT_EQ(addableDashboardWidgets({}, SupportPlatform::Linux),
        (std::vector<W> {W::outboundModeV2, W::outboundMode, W::trafficUsage, W::networkDetection,
            W::tunButton, W::systemProxyButton}));
    EXPECT_EQ(addableDashboardWidgets({W::systemProxyButton, W::outboundModeV2}, SupportPlatform::Windows),
        (std::vector<W> {W::outboundMode, W::trafficUsage, W::networkDetection, W::tunButton}));
    // Both calls leave the platform at its default, so they filter alike, and a dashboard showing
    // these six widgets has nothing left to offer.
    EXPECT_TRUE(
        addableDashboardWidgets(shownDashboardWidgets({W::outboundModeV2, W::outboundMode, W::trafficUsage,
                                    W::networkDetection, W::tunButton, W::systemProxyButton}))
            .empty());
}

TEST(DashboardLayout, WidgetHeightScalesRowsButNotTheGapsUpward)
{
    // One row is the row height alone; each further row adds the row height and a gap.
    EXPECT_DOUBLE_EQ(getWidgetHeight(1, 1.0), 80);
    // Two rows are 2 * (80 + 14) - 14 = 174: each row brings a gap, and the one after the last row
    // is taken off again.
    EXPECT_DOUBLE_EQ(getWidgetHeight(2, 1.0), 174);
    const double big = getWidgetHeight(2, 1.2);
    EXPECT_DOUBLE_EQ(big, 2 * (ap(80, 1.2) + 14) - 14) << "gaps keep 14 with larger text";
    EXPECT_GT(big, 174);
    const double small = getWidgetHeight(2, 0.8);
    // Below scale 1 the gap shrinks as well, through mAp, so it has to be scaled both where it is
    // added and where it is taken off.
    EXPECT_DOUBLE_EQ(small, 2 * (ap(80, 0.8) + mAp(14, 0.8)) - mAp(14, 0.8));
    EXPECT_LT(small, 174);
}

TEST(DashboardLayout, CountryFlagsOnlyForTwoLetters)
{
    // A flag is two regional indicator symbols, which run from U+1F1E6 for A. F is 5 further on,
    // giving U+1F1EB, and R is 17 further on, giving U+1F1F7.
    const std::u32string franceFlag {char32_t(0x1F1EB), char32_t(0x1F1F7)};
    struct Case {
        const char* name;
        std::u32string code;
        std::u32string shown;
    };
    const Case cases[] = {
        {"upper case", U"FR", franceFlag},
        {"lower case", U"fr", franceFlag},
        {"mixed case", U"fR", franceFlag},
        {"three letters", U"FRA", U"FRA"},
        {"empty", U"", U""},
        {"digits", U"12", U"12"},
        {"letter and digit", U"F1", U"F1"},
        {"letters outside A-Z", U"\u00e9\u00df", U"\u00e9\u00df"},
        {"one letter", U"f", U"f"},
    };
    // Anything but two letters from A to Z comes back unchanged, in its own case, so a caller can
    // show the result without checking it first.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(countryCodeToEmoji(each.code), each.shown);
    }
}

TEST(DashboardLayout, LegendNeedsTwentyFourMoreThanTheWiderWord)
{
    // 60 + 24 = 84 just fits, so the limit itself counts as enough.
    EXPECT_TRUE(trafficLegendFits(84, 60, 50));
    EXPECT_FALSE(trafficLegendFits(83.5, 60, 50));
    EXPECT_FALSE(trafficLegendFits(84, 50, 60.5)) << "the wider word counts";
    // The 24 is needed even when both words have no width.
    EXPECT_FALSE(trafficLegendFits(0, 0, 0));
}

TEST(DashboardLayout, HarmonisedGreenTurnsAtMostFifteenDegreesTowardPrimary)
{
    const double green = Hct::fromArgb(kConnectedGreen).hue();
    // Measures the signed turn from the plain green. Hues wrap at 360, so a step from 350 to 5
    // first reads as -345 and is corrected to 15.
    const auto turn = [green](Argb primary) {
        const double hue = Hct::fromArgb(harmonizeColor(kConnectedGreen, primary)).hue();
        double delta = hue - green;
        if (delta > 180)
            delta -= 360;
        if (delta < -180)
            delta += 360;
        return delta;
    };
    EXPECT_NEAR(turn(kConnectedGreen), 0, 0.5);
    const Argb farBlue = Hct::from(green + 120, 40, 50).toArgb();
    // Half of 120 would be 60, so the cap of 15 applies. The tolerance of one degree leaves room
    // for the rounding of colours to 8-bit channels.
    EXPECT_NEAR(turn(farBlue), 15, 1.0);
    const Argb farRed = Hct::from(green - 120, 40, 50).toArgb();
    EXPECT_NEAR(turn(farRed), -15, 1.0);
    const Argb nearBy = Hct::from(green + 10, 40, 50).toArgb();
    EXPECT_NEAR(turn(nearBy), 5, 1.0) << "half the distance when that is less";
}

// Builds toggles whose hooks read and write the members here, so a test can change the real state,
// the start-up flag or the request's outcome after the toggle exists. The hooks capture this
// fixture, so a toggle must not outlive it. The clock is declared before the timers because they
// are constructed from it.
struct StartToggleFixture : ::testing::Test {
    struct Request {
        bool isStart;
        bool isInit;
    };

    FakeClock clock;
    FakeTimerSource timers {clock};
    bool realIsStart = false;
    bool initialised = true;
    std::vector<Request> requests;
    std::vector<bool> looks;
    // When set, requests stay open until it completes.
    std::optional<Completer<bool>> holdRequest;
    bool failRequest = false;

    std::unique_ptr<StartToggle> make()
    {
        StartToggle::Hooks hooks;
        hooks.isStart = [this] { return realIsStart; };
        hooks.initialised = [this] { return initialised; };
        hooks.onStartedChanged = [this](bool started) { looks.push_back(started); };
        hooks.updateStatus = [this](bool isStart, bool isInit) -> QCoro::Task<> {
            // The request is recorded before the task can wait or fail, so held and refused
            // requests are counted too. The lambda is no coroutine itself; it hands on the task of
            // respond(), which refers to the fixture and not to the lambda.
            requests.push_back({isStart, isInit});
            return respond();
        };
        return std::make_unique<StartToggle>(timers, std::move(hooks));
    }

    QCoro::Task<> respond()
    {
        // The hold comes before the failure check, so a held request can still be made to fail
        // while it is open. With neither set, the task ends without waiting.
        if (holdRequest)
            co_await holdRequest->future();
        if (failRequest)
            throw std::runtime_error("kernel refused");
    }
};

TEST_F(StartToggleFixture, TwoQuickPressesSendOneRequestWithTheStoppedState)
{
    auto toggle = make();
    toggle->press();
    EXPECT_TRUE(toggle->started()) << "the look answers at once";
    timers.advance(std::chrono::milliseconds(200));
    toggle->press();
    EXPECT_FALSE(toggle->started());
    // The second press restarts the wait: 499 ms after the first press nothing has been sent, and
    // the request goes out 300 ms after the second.
    timers.advance(std::chrono::milliseconds(299));
    EXPECT_TRUE(requests.empty());
    timers.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].isStart);
    EXPECT_EQ(looks, (std::vector<bool> {true, false}));
}

TEST_F(StartToggleFixture, InitFlagIsSetExactlyBeforeStartUpHasFinished)
{
    auto toggle = make();
    initialised = false;
    toggle->press();
    timers.advance(StartToggle::kDebounce);
    initialised = true;
    realIsStart = true;
    toggle->press();
    timers.advance(StartToggle::kDebounce);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].isStart);
    EXPECT_TRUE(requests[0].isInit);
    EXPECT_FALSE(requests[1].isInit);
}

TEST_F(StartToggleFixture, StartThatNeverHappensFallsBackToTheRealStateWhenTheRequestEnds)
{
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "request fails" : "request ends, proxy still stopped");
        failRequest = fail;
        realIsStart = false;
        auto toggle = make();
        toggle->press();
        // The request ends within this call, as nothing holds it, and the look drops back to
        // stopped whether it failed or not.
        timers.advance(StartToggle::kDebounce);
        EXPECT_FALSE(toggle->started());
    }
}

TEST_F(StartToggleFixture, NewerPressKeepsItsLookWhileAnEarlierRequestEnds)
{
    auto toggle = make();
    holdRequest.emplace();
    toggle->press();
    timers.advance(StartToggle::kDebounce);
    ASSERT_EQ(requests.size(), 1u);
    toggle->press(); // stop asked while the start is still under way
    toggle->press(); // and start again
    holdRequest->complete(true);
    EXPECT_TRUE(toggle->started()) << "a press waits, so the ended request does not re-sync";
    // The hold is already completed by now, so the second request does not stay open and ends
    // within this call.
    timers.advance(StartToggle::kDebounce);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].isStart);
    EXPECT_FALSE(toggle->started()) << "that request ended with the proxy still stopped";
}

TEST_F(StartToggleFixture, FollowsTheRealStateOnlyWhenItDiffers)
{
    realIsStart = true;
    auto toggle = make();
    EXPECT_TRUE(toggle->started()) << "takes the real state at once";
    toggle->sync(true);
    // Neither taking the initial state nor a sync to the same value calls the change hook.
    EXPECT_TRUE(looks.empty());
    toggle->sync(false);
    EXPECT_FALSE(toggle->started());
    EXPECT_EQ(looks, (std::vector<bool> {false}));
}

TEST_F(StartToggleFixture, DestroyedToggleSendsNothing)
{
    auto toggle = make();
    toggle->press();
    // The press is still inside its wait, so destroying the toggle has to cancel the timer; a late
    // callback would reach a dead object.
    toggle.reset();
    timers.advance(StartToggle::kDebounce);
    EXPECT_TRUE(requests.empty());
}

} // namespace
} // namespace quenzit
