// The status-message queue on fake timers.
#include "manager/status_messages.h"

#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quenzit {
namespace {

using namespace std::chrono_literals;

class StatusMessagesTest : public ::testing::Test {
protected:
    // The text on show, or "" when none.
    std::string shown() const
    {
        const auto& visible = state.visibleMessages();
        EXPECT_LE(visible.size(), 1U);
        return visible.empty() ? "" : visible.back().text;
    }
    std::string shownId() const { return state.visibleMessages().at(0).id; }

    FakeClock clock;
    FakeTimerSource timers {clock};
    std::vector<std::string> lines;
    StatusManagerState state {timers, [this](const std::string& line) { lines.push_back(line); }};
};

TEST_F(StatusMessagesTest, MessagesShowOneAtATimeForThreeSecondsInRaisingOrder)
{
    state.message("one");
    EXPECT_EQ(shown(), "one") << "a message raised while none shows appears at once";
    state.message("two");
    state.message("three");
    EXPECT_EQ(lines, (std::vector<std::string> {"message: one", "message: two", "message: three"}));

    const std::string firstId = shownId();
    timers.advance(2999ms);
    EXPECT_EQ(shown(), "one");
    timers.advance(1ms);
    EXPECT_EQ(shown(), "two");
    EXPECT_NE(shownId(), firstId);
    timers.advance(3000ms);
    EXPECT_EQ(shown(), "three");
    timers.advance(3000ms);
    EXPECT_EQ(shown(), "");
    EXPECT_FALSE(state.isShowing());
    EXPECT_EQ(timers.pendingCount(), 0U);
}

TEST_F(StatusMessagesTest, CancellingShowsTheNextAtOnceOrDropsAWaitingOneUnseen)
{
    state.message("one");
    state.message("two");
    state.message("three");
    // Only the visible message has an id outside; the queue's second entry is found by showing.
    state.cancelMessage(shownId());
    EXPECT_EQ(shown(), "two");
    timers.advance(1000ms);
    state.cancelMessage("not-a-message");
    EXPECT_EQ(shown(), "two");
    timers.advance(2000ms);
    EXPECT_EQ(shown(), "three");
    state.message("four");
    state.message("five");
    state.cancelMessage(shownId());
    EXPECT_EQ(shown(), "four");
    EXPECT_EQ(state.waitingCount(), 1U);
}

TEST_F(StatusMessagesTest, TheActionRemovesItsMessageBeforeItsCallbackRuns)
{
    std::string seenByCallback = "not run";
    state.message("undo?", MessageActionState {"Undo", std::make_shared<const std::function<void()>>([&] {
                                                   seenByCallback = shown();
                                               })});
    state.message("next");
    state.pressAction(shownId());
    EXPECT_EQ(seenByCallback, "next");
}

// A window hidden to the tray or minimised: what is told meanwhile waits for the window to be seen,
// a message cut short by the hiding shows again whole, and the same text raised again while
// waiting shows once.
TEST_F(StatusMessagesTest, MessagesWaitWhileTheWindowIsNotSeen)
{
    state.message("cut short");
    timers.advance(1000ms);
    state.setHeld(true);
    EXPECT_EQ(shown(), "");
    state.message("failed");
    state.message("failed");
    timers.advance(60s);
    EXPECT_EQ(shown(), "") << "nothing shows, and nothing expires, while held";
    EXPECT_EQ(state.waitingCount(), 2U);
    EXPECT_EQ(lines.size(), 3U) << "each is still logged when raised";

    state.setHeld(false);
    EXPECT_EQ(shown(), "cut short");
    timers.advance(2999ms);
    EXPECT_EQ(shown(), "cut short") << "shown whole again";
    timers.advance(1ms);
    EXPECT_EQ(shown(), "failed");
    timers.advance(3000ms);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(state.waitingCount(), 0U);

    state.message("later");
    EXPECT_EQ(shown(), "later") << "seen again: messages show at once";
}

// Two hundred different failures while the window is hidden: only the newest few wait, in raising
// order, so the latest shows seconds after the window is seen, not minutes. A text raised again
// while it waits counts as the newest.
TEST_F(StatusMessagesTest, OnlyTheNewestFewWaitWhileTheWindowIsNotSeen)
{
    state.message("cut short");
    state.setHeld(true);
    for (int i = 1; i <= 200; ++i)
        state.message("failure " + std::to_string(i));
    EXPECT_EQ(state.waitingCount(), StatusManagerState::kWaitingMessages);
    EXPECT_EQ(lines.size(), 201U) << "each is still logged when raised";
    state.message("failure 198");

    state.setHeld(false);
    std::vector<std::string> seen {shown()};
    while (state.isShowing()) {
        timers.advance(3000ms);
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<std::string> {"failure 199", "failure 200", "failure 198", ""}));

    // Held again with messages already waiting behind the one showing: the newest few are kept.
    for (int i = 1; i <= 5; ++i)
        state.message("queued " + std::to_string(i));
    state.setHeld(true);
    EXPECT_EQ(state.waitingCount(), StatusManagerState::kWaitingMessages);
    state.setHeld(false);
    EXPECT_EQ(shown(), "queued 3");
}

// The kernel writing one error line after another while the window is seen: a thousand different
// failures in 10 s. Only the newest few wait, so what is held stays as small as that (one timer,
// three waiting) and the newest shows within seconds of being raised, after the few before it.
TEST_F(StatusMessagesTest, AFloodWhileTheWindowIsSeenKeepsOnlyTheNewestFewWaiting)
{
    std::size_t mostWaiting = 0;
    std::size_t mostTimers = 0;
    for (int i = 1; i <= 1000; ++i) {
        state.message("failure " + std::to_string(i));
        mostWaiting = std::max(mostWaiting, state.waitingCount());
        mostTimers = std::max(mostTimers, timers.pendingCount());
        timers.advance(10ms);
    }
    EXPECT_EQ(mostWaiting, StatusManagerState::kWaitingMessages);
    EXPECT_EQ(mostTimers, 1U);
    EXPECT_EQ(lines.size(), 1000U) << "each is still logged when raised";

    // The last was raised 10 ms ago; what shows from here on, in turn.
    std::string last = shown();
    std::vector<std::string> after;
    for (auto passed = 10ms; passed < 15s && last != "failure 1000"; passed += 100ms) {
        timers.advance(100ms);
        if (shown() != last) {
            last = shown();
            after.push_back(last);
        }
    }
    EXPECT_EQ(after, (std::vector<std::string> {"failure 998", "failure 999", "failure 1000"}))
        << "the newest shows within 15 s of being raised, after the two before it";
}

TEST_F(StatusMessagesTest, ClearingCancelsEveryTimerAndEmptiesTheState)
{
    int changes = 0;
    state.setOnChanged([&] { ++changes; });
    state.message("one");
    state.message("two");
    state.clear();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(state.waitingCount(), 0U);
    EXPECT_EQ(timers.pendingCount(), 0U);
    EXPECT_EQ(changes, 2);
    timers.advance(10s);
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace quenzit
