/*
 * Tests two timer sources behind the same kind of calls: a fake one that moves only when a test
 * advances it, and the Qt one that needs a running event loop. In both, a started timer returns a
 * handle that owns it, so cancelling or dropping the handle stops it, while runAfter needs no
 * handle. The fake tests can therefore expect exact times, whereas the Qt tests process events
 * until a condition holds or five seconds have passed.
 */
#include "common/time/fake_timer_source.h"
#include "common/time/sleep.h"
#include "common/time/timer_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using quenzit::FakeClock;
using quenzit::FakeTimerSource;

namespace {

struct FakeTime : ::testing::Test {
    FakeClock clock;
    FakeTimerSource timers {clock};

    std::int64_t elapsedMs(FakeClock::MonotonicTime since) const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonicNow() - since).count();
    }
};

} // namespace

TEST_F(FakeTime, FiresDueTimersInTimeOrderAndStartOrderWithTheClockAtTheirDueTime)
{
    const auto start = clock.monotonicNow();
    std::vector<std::string> fired;
    auto log = [&](std::string name) {
        return [&, name] { fired.push_back(name + "@" + std::to_string(elapsedMs(start))); };
    };
    // Started first but due last, so the order of firing must follow the due time; the two 100ms
    // timers then show that equal times keep their starting order. The handles are kept because a
    // dropped one cancels its timer.
    auto late = timers.startSingleShot(300ms, log("late"));
    auto first = timers.startSingleShot(100ms, log("first"));
    auto tie = timers.startSingleShot(100ms, log("tie"));
    auto beyond = timers.startSingleShot(501ms, log("beyond"));

    timers.advance(500ms);

    EXPECT_EQ(fired, (std::vector<std::string> {"first@100", "tie@100", "late@300"}));
    // Callbacks saw the clock at 100 and 300ms, but once advance returns it stands at the full
    // 500ms. The 501ms timer is then 1ms away.
    EXPECT_EQ(elapsedMs(start), 500);
    EXPECT_TRUE(beyond->isActive());
    EXPECT_FALSE(first->isActive());
    EXPECT_EQ(timers.nextDueIn(), 1ms);
}

TEST_F(FakeTime, CancelledAndDroppedTimersNeverFire)
{
    int fired = 0;
    auto cancelled = timers.startSingleShot(10ms, [&] { ++fired; });
    cancelled->cancel();
    timers.startSingleShot(10ms, [&] { ++fired; }); // handle dropped at once
    timers.advance(1s);
    EXPECT_EQ(fired, 0);
    // Cancelled timers must also leave the list, not merely stay silent when they fall due.
    EXPECT_EQ(timers.pendingCount(), 0u);
}

TEST_F(FakeTime, PeriodicTimerRepeatsUntilCancelledAndRunAfterNeedsNoHandle)
{
    int ticks = 0;
    bool ranAfter = false;
    auto periodic = timers.startPeriodic(1000ms, [&] { ++ticks; });
    timers.runAfter(2500ms, [&] { ranAfter = true; });
    // Ticks come at 1000, 2000 and 3000ms; the fourth would be due at 4000ms, so three are
    // expected.
    timers.advance(3500ms);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(ranAfter);
    // Dropping the handle ends the repetition, so five more seconds add no tick.
    periodic.reset();
    timers.advance(5s);
    EXPECT_EQ(ticks, 3);
}

TEST_F(FakeTime, CallbackMayStartTimersThatFallDueWithinTheSameAdvanceAndDropItsOwnHandle)
{
    const auto start = clock.monotonicNow();
    std::vector<std::int64_t> fired;
    std::unique_ptr<quenzit::Timer> chained;
    std::unique_ptr<quenzit::Timer> self;
    self = timers.startSingleShot(100ms, [&] {
        fired.push_back(elapsedMs(start));
        // Destroys the handle while its own callback is running. The captures are still used on
        // the next line, so the source must keep the running function alive until it returns.
        self.reset();
        chained = timers.startSingleShot(100ms, [&] { fired.push_back(elapsedMs(start)); });
    });
    // The chained timer starts at 100ms, not at the end of the advance, so it is due at 200ms and
    // still fires within these 250ms.
    timers.advance(250ms);
    EXPECT_EQ(fired, (std::vector<std::int64_t> {100, 200}));
}

TEST_F(FakeTime, SleepResumesTheCoroutineAfterExactlyTheDelay)
{
    bool done = false;
    // Uses parameters instead of captures, since the closure is destroyed after this statement
    // while the coroutine still sleeps.
    auto task = [](FakeTimerSource& timers, bool& done) -> QCoro::Task<> {
        co_await quenzit::sleepFor(timers, 200ms);
        done = true;
    }(timers, done);
    // No time has passed yet, so running what is due must not wake the sleeper early.
    timers.runDue();
    timers.advance(199ms);
    EXPECT_FALSE(done);
    timers.advance(1ms);
    EXPECT_TRUE(done);
    EXPECT_TRUE(task.isReady());
}

TEST(QtTimers, SingleShotPeriodicAndSelfDroppingTimersRunOnTheEventLoop)
{
    auto& source = quenzit::qtTimerSource();
    int ticks = 0;
    bool single = false;
    bool ranAfter = false;
    std::unique_ptr<quenzit::Timer> self;
    self = source.startSingleShot(1ms, [&] {
        single = true;
        self.reset();
    });
    auto periodic = source.startPeriodic(1ms, [&] { ++ticks; });
    auto cancelled = source.startSingleShot(1ms, [] { ADD_FAILURE() << "cancelled timer fired"; });
    cancelled->cancel();
    EXPECT_FALSE(cancelled->isActive());
    source.runAfter(2ms, [&] { ranAfter = true; });

    QElapsedTimer elapsed;
    elapsed.start();
    // Real timers have no exact firing time, so the loop waits for all three conditions and the
    // tick count is only checked from below.
    while ((!single || ticks < 3 || !ranAfter) && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_TRUE(single);
    EXPECT_TRUE(ranAfter);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(self, nullptr);
}

TEST(QtTimers, AnErrorInACallbackGoesToTheHandlerNotThroughTheEventLoop)
{
    std::vector<std::string> errors;
    // Exceptions must not pass through Qt's event loop, so the source has to catch them and hand
    // over their text. The handler is set before the timers start so that no error can miss it.
    quenzit::setUncaughtTimerErrorHandler([&](const std::string& message) { errors.push_back(message); });
    auto& source = quenzit::qtTimerSource();
    auto timer = source.startSingleShot(0ms, [] { throw std::runtime_error("boom"); });
    source.runAfter(0ms, [] { throw 42; });
    QElapsedTimer elapsed;
    elapsed.start();
    while (errors.size() < 2 && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // The handler above refers to the local errors vector, so it has to be replaced before the
    // test returns.
    quenzit::setUncaughtTimerErrorHandler([](const std::string&) {});
    // Both timers have a zero delay; sorting keeps the check independent of which one fires first.
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<std::string> {"boom", "unknown error"}));
}
