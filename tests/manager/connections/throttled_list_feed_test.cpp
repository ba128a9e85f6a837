/*
 * Checks that a feed copies its source list into page state in two stages: sourceChanged() opens a
 * 300 ms window, and the store waits for the frame after that window ends. The fixture drives both
 * by hand, with timers.advance() for the window and drawFrame() for the frame, so a test can stop
 * between them. The source vectors are captured by reference, so a later push is visible to the
 * feed when it reads again.
 */
#include "manager/connections/throttled_list_feed.h"

#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "enum/runtime_enums.h"
#include "models/screens/logs_state.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using namespace std::chrono_literals;
using RequestsFeed = ThrottledListFeed<TrackerInfosState, TrackerInfo, &TrackerInfosState::trackerInfos>;
using LogsFeed = ThrottledListFeed<LogsState, Log, &LogsState::logs>;

TrackerInfo requestWithId(std::string id)
{
    TrackerInfo info;
    info.id = std::move(id);
    return info;
}

class ThrottledListFeedTest : public ::testing::Test {
protected:
    void drawFrame()
    {
        // Takes the queue before running it, so a callback that asks for another frame is queued
        // for the next drawFrame() and does not disturb this loop.
        auto due = std::exchange(frames, {});
        for (auto& callback : due)
            callback();
    }
    AfterFrame afterFrame()
    {
        return [this](std::function<void()> callback) { frames.push_back(std::move(callback)); };
    }

    // Declaration order matters: the timers are built from the clock and the throttler from the
    // timers.
    FakeClock clock;
    FakeTimerSource timers {clock};
    Throttler throttler {timers};
    std::vector<std::function<void()>> frames;
};

TEST_F(ThrottledListFeedTest, ABurstIsStoredOnceAtTheEndOfTheWindowWithEveryRecord)
{
    std::vector<TrackerInfo> source {requestWithId("0")};
    RequestsFeed feed(throttler, FunctionTag::requests, afterFrame(), [&source] { return source; });
    EXPECT_EQ(feed.state().trackerInfos.size(), 1u) << "the list is shown at once";
    int stores = 0;
    feed.setOnChanged([&stores] { ++stores; });

    // The hundred events span 100 ms, so the 200 ms step below reaches 300 ms. The one store must
    // hold 1 + 100 = 101 records.
    for (int i = 1; i <= 100; ++i) {
        source.push_back(requestWithId(std::to_string(i)));
        feed.sourceChanged();
        timers.advance(1ms);
        drawFrame();
    }
    EXPECT_EQ(stores, 0);
    timers.advance(200ms); // 300 ms after the first event
    EXPECT_EQ(stores, 0) << "stored before the frame";
    drawFrame();
    EXPECT_EQ(stores, 1);
    EXPECT_EQ(feed.state().trackerInfos.size(), 101u);

    // A change back to what is shown stores nothing.
    feed.sourceChanged();
    timers.advance(300ms);
    drawFrame();
    EXPECT_EQ(stores, 1);
    EXPECT_TRUE(frames.empty());
}

TEST_F(ThrottledListFeedTest, AClosedPageIgnoresItsRunningWindow)
{
    std::vector<Log> source;
    auto feed = std::make_unique<LogsFeed>(
        throttler, FunctionTag::logs, afterFrame(), [&source] { return source; });
    source.push_back(Log {LogLevel::error, "boom", "2025-01-01 00:00:00"});
    feed->sourceChanged();
    timers.advance(300ms);
    // The frame callback may already be queued here, so running it must not touch the destroyed
    // feed.
    feed.reset(); // between the window's end and the frame
    drawFrame();
    feed = std::make_unique<LogsFeed>(
        throttler, FunctionTag::logs, afterFrame(), [&source] { return source; });
    source.push_back(Log {LogLevel::info, "later", "2025-01-01 00:00:01"});
    feed->sourceChanged();
    feed.reset(); // inside the window
    timers.advance(300ms);
    EXPECT_TRUE(frames.empty());
}

TEST_F(ThrottledListFeedTest, PageFieldsAreKeptAcrossStores)
{
    std::vector<Log> source;
    LogsFeed feed(throttler, FunctionTag::logs, afterFrame(), [&source] { return source; });
    feed.onSearch("warn");
    feed.onKeywordsUpdate({"warning"});
    feed.setAutoScrollToEnd(false);
    // The payload "slow" contains neither filter word; only the level is warning, and the row must
    // still be in list().
    source.push_back(Log {LogLevel::warning, "slow", "2025-01-01 00:00:00"});
    feed.sourceChanged();
    timers.advance(300ms);
    drawFrame();
    EXPECT_EQ(feed.state().logs.size(), 1u);
    EXPECT_EQ(feed.state().query, "warn");
    EXPECT_EQ(feed.state().keywords, (std::vector<std::string> {"warning"}));
    EXPECT_FALSE(feed.state().autoScrollToEnd);
    EXPECT_EQ(feed.state().list().size(), 1u);
}

} // namespace
} // namespace quenzit
