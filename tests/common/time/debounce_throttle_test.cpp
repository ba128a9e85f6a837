/*
 * Checks on a fake clock how calls sharing a tag are merged: a debouncer runs the last call of a
 * burst after a quiet time, a throttler takes the first call of a window and drops the rest. Each
 * test passes functions made by record, advances the fake timers and compares ran, whose entries
 * look like "name@milliseconds". Both helpers keep their state per tag, so the tests also cover
 * separate tags, cancelling, and functions that throw or call back into the helper while they run.
 */
#include "common/time/debouncer.h"
#include "common/time/fake_timer_source.h"
#include "common/time/throttler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

enum class Tag { save, apply };
// Has an enumerator with the same name and underlying value as Tag::save, so tags must be told
// apart by type as well as by value.
enum class OtherTag { save };

struct Timed : ::testing::Test {
    quenzit::FakeClock clock;
    quenzit::FakeTimerSource timers {clock};
    quenzit::Clock::MonotonicTime start = clock.monotonicNow();
    std::vector<std::string> ran;

    // A function that notes its name and the fake time at which it ran.
    std::function<void()> record(std::string name)
    {
        // The time is read when the function runs, not when it is made, so the entry shows the
        // actual firing time. The name is copied, while the fixture is reached through this.
        return [this, name] {
            const auto at
                = std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonicNow() - start);
            ran.push_back(name + "@" + std::to_string(at.count()));
        };
    }
};

using DebouncerTest = Timed;
using ThrottlerTest = Timed;

} // namespace

TEST_F(DebouncerTest, RunsOnlyTheLastCallOfABurstOneDurationAfterIt)
{
    quenzit::Debouncer debouncer(timers);
    debouncer.call(Tag::save, record("first"));
    timers.advance(100ms);
    debouncer.call(Tag::save, record("second"));
    timers.advance(100ms);
    debouncer.call(Tag::save, record("third"));
    // Each call restarts the 600ms default. The third came at 200ms and is due at 800ms, so at
    // 799ms nothing may have run.
    timers.advance(599ms);
    EXPECT_TRUE(ran.empty());
    timers.advance(1s);
    EXPECT_EQ(ran, std::vector<std::string> {"third@800"});
    EXPECT_FALSE(debouncer.isPending(Tag::save));
}

TEST_F(DebouncerTest, TagsAreIndependentAndCancelDropsOnlyItsOwn)
{
    quenzit::Debouncer debouncer(timers);
    debouncer.call(Tag::save, record("save"));
    // Three kinds of key with three durations are pending at once. If tags were compared by number
    // alone, this call would replace the save before it.
    debouncer.call(OtherTag::save, record("other-enum"), 300ms);
    debouncer.call("screen-search", record("text"), 5s);
    debouncer.call(Tag::apply, record("apply"));
    debouncer.cancel(Tag::apply);
    timers.advance(10s);
    EXPECT_EQ(ran, (std::vector<std::string> {"other-enum@300", "save@600", "text@5000"}));
}

TEST_F(DebouncerTest, AFunctionThatRaisesLeavesItsTagFree)
{
    quenzit::Debouncer debouncer(timers);
    debouncer.call(Tag::save, [] { throw std::runtime_error("save failed"); });
    // The fake source lets the error out of advance with the clock at 600ms, which is why the
    // retry below is due at 1200ms.
    EXPECT_THROW(timers.advance(600ms), std::runtime_error);
    EXPECT_FALSE(debouncer.isPending(Tag::save));
    debouncer.call(Tag::save, record("retry"));
    timers.advance(600ms);
    EXPECT_EQ(ran, std::vector<std::string> {"retry@1200"});
}

TEST_F(ThrottlerTest, TakesTheFirstCallOfAWindowAndDropsTheRest)
{
    struct Case {
        bool fire;
        std::vector<std::string> afterCalls, afterWindow;
    };
    // Without fire the first call waits for the window's end and runs at 300ms. With fire it runs
    // at once, at 0ms, and must not run again when the window closes.
    for (const auto& c : {Case {false, {}, {"first@300"}}, Case {true, {"first@0"}, {"first@0"}}}) {
        ran.clear();
        start = clock.monotonicNow();
        quenzit::Throttler throttler(timers);
        EXPECT_FALSE(throttler.call(Tag::save, record("first"), 300ms, c.fire));
        timers.advance(100ms);
        // True means the call was dropped because the tag is busy; a call that was taken gives
        // false.
        EXPECT_TRUE(throttler.call(Tag::save, record("second"), 300ms, c.fire));
        EXPECT_FALSE(throttler.call(
            Tag::apply, [] {}, 300ms, c.fire)); // another tag is free
        EXPECT_EQ(ran, c.afterCalls) << "fire " << c.fire;
        // 100 + 200 = 300ms, exactly the end of the first window, so the tag must be free from
        // this moment.
        timers.advance(200ms);
        EXPECT_EQ(ran, c.afterWindow) << "fire " << c.fire;
        EXPECT_FALSE(throttler.isBusy(Tag::save));
        EXPECT_FALSE(throttler.call(
            Tag::save, [] {}, 300ms, c.fire)); // the next window
    }
}

TEST_F(ThrottlerTest, CancelFreesTheTagAndDropsThePendingCall)
{
    quenzit::Throttler throttler(timers);
    throttler.call(Tag::save, record("dropped"));
    throttler.cancel(Tag::save);
    // Taken at once although the cancelled window had not run out. It also brings its own 100ms,
    // so nothing of the old window remains.
    EXPECT_FALSE(throttler.call(Tag::save, record("taken"), 100ms));
    timers.advance(1s);
    EXPECT_EQ(ran, std::vector<std::string> {"taken@100"});
}

TEST_F(ThrottlerTest, TheTagStaysBusyWhileTheTrailingFunctionRuns)
{
    quenzit::Throttler throttler(timers);
    bool innerDropped = false;
    // The inner call happens inside the window's own trailing function. The tag is freed only
    // after that function returns, so the inner call is dropped instead of starting an endless
    // chain.
    throttler.call(Tag::save, [&] { innerDropped = throttler.call(Tag::save, record("inner")); });
    timers.advance(5s);
    EXPECT_TRUE(innerDropped);
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(throttler.isBusy(Tag::save));
}

TEST_F(ThrottlerTest, ATrailingFunctionThatRaisesStillFreesItsTag)
{
    quenzit::Throttler throttler(timers);
    throttler.call(Tag::save, [] { throw std::runtime_error("apply failed"); });
    EXPECT_THROW(timers.advance(600ms), std::runtime_error);
    // The tag must be freed on the error path too, or each later call with it would be dropped.
    EXPECT_FALSE(throttler.isBusy(Tag::save));
    EXPECT_FALSE(throttler.call(Tag::save, record("next")));
    timers.advance(600ms);
    EXPECT_EQ(ran, std::vector<std::string> {"next@1200"});
}

TEST_F(ThrottlerTest, ALeadingFunctionThatRaisesTakesNoWindow)
{
    quenzit::Throttler throttler(timers);
    // A leading function runs inside call, so its error reaches the caller directly, and no window
    // may remain for a call that failed.
    EXPECT_THROW(throttler.call(
                     Tag::save, [] { throw std::runtime_error("x"); }, 600ms, true),
        std::runtime_error);
    EXPECT_FALSE(throttler.isBusy(Tag::save));
}

TEST_F(ThrottlerTest, ARestartedWindowIsNotFreedByTheOldTrailingCall)
{
    quenzit::Throttler throttler(timers);
    // At 600ms the trailing function cancels its own window and opens a new one of 1s. When the
    // old call then finishes it must leave the new window alone, which ends at 600 + 1000 =
    // 1600ms.
    throttler.call(Tag::save, [&] {
        throttler.cancel(Tag::save);
        throttler.call(Tag::save, record("restarted"), 1s);
    });
    timers.advance(600ms);
    EXPECT_TRUE(throttler.isBusy(Tag::save));
    timers.advance(1s);
    EXPECT_EQ(ran, std::vector<std::string> {"restarted@1600"});
}
