/*
 * Drives the connections controller through time, frames and kernel answers that the test controls
 * one by one. A poll starts only when a frame is drawn, its answer is stored, and the next poll
 * becomes due one second later; closing a connection sends a refresh of its own in between.
 * Requests can therefore overlap and be answered out of order, and the cases check that an older
 * answer never replaces a newer one. They also cover leaving with a request out, notifying only on
 * real changes, and preparing an answer before it is stored.
 */
#include "manager/connections/connections_controller.h"

#include "common/time/completer.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"

#include <gtest/gtest.h>

#include <deque>

namespace quenzit {
namespace {

using namespace std::chrono_literals;

// The trackers differ in nothing but their id, so two lists with the same ids in the same order
// compare equal.
TrackerInfo trackerWithId(std::string id)
{
    TrackerInfo info;
    info.id = std::move(id);
    info.metadata.network = "tcp";
    return info;
}

// A kernel whose answers the test hands out one by one, oldest request first unless told.
class ScriptedConnectionsKernel final : public ConnectionsKernel {
public:
    QCoro::Task<std::vector<TrackerInfo>> getConnections() override
    {
        // Parks the caller on a new entry until the test completes it. The coroutine awaits its
        // own copy of the completer, which shares its result with the one kept in `pending`.
        pending.emplace_back();
        Completer<std::vector<TrackerInfo>> answer = pending.back();
        co_return co_await answer.future();
    }
    QCoro::Task<> closeConnection(std::string id) override
    {
        // Closing finishes at once, so the refresh that follows it is already in `pending` when
        // the controller's call returns to the test.
        closed.push_back(std::move(id));
        co_return;
    }
    QCoro::Task<> closeConnections() override
    {
        ++closedAll;
        co_return;
    }
    void answer(std::size_t index, std::vector<TrackerInfo> list)
    {
        // The index is the order of sending, from 0. Answered entries stay in the deque, so its
        // size counts the requests sent so far and not those still open.
        pending.at(index).complete(std::move(list));
    }

    std::deque<Completer<std::vector<TrackerInfo>>> pending;
    std::vector<std::string> closed;
    int closedAll = 0;
};

class ConnectionsControllerTest : public ::testing::Test {
protected:
    // Frames are drawn when the test says so.
    void drawFrame()
    {
        // The queue is emptied before the callbacks run. One that asks for another frame is thus
        // kept for the next drawFrame, and the loop does not walk a vector that is growing.
        auto due = std::exchange(frameCallbacks, {});
        for (auto& callback : due)
            callback();
    }
    std::vector<std::string> shownIds() const
    {
        std::vector<std::string> ids;
        for (const TrackerInfo& info : controller->state().trackerInfos)
            ids.push_back(info.id);
        return ids;
    }

    // The controller is declared last and so destroyed first, while the kernel, the timers and the
    // frame queue it was given are still there.
    FakeClock clock;
    FakeTimerSource timers {clock};
    ScriptedConnectionsKernel kernel;
    std::vector<std::function<void()>> frameCallbacks;
    std::unique_ptr<ConnectionsController> controller = std::make_unique<ConnectionsController>(kernel,
        timers, [this](std::function<void()> callback) { frameCallbacks.push_back(std::move(callback)); });
};

TEST_F(ConnectionsControllerTest, PollsOneSecondAfterEachAnswerAndNeverTwiceAtATime)
{
    controller->start();
    EXPECT_TRUE(kernel.pending.empty()) << "no request before a frame";
    drawFrame();
    ASSERT_EQ(kernel.pending.size(), 1u);

    // Far more than the one-second interval passes, but the interval is counted from the answer
    // and none has come, so no second request may appear.
    timers.advance(5s);
    drawFrame();
    EXPECT_EQ(kernel.pending.size(), 1u) << "a second request while one is out";

    // Silence first: an empty list is shown and polling goes on.
    kernel.answer(0, {});
    EXPECT_TRUE(controller->state().trackerInfos.empty());
    // Brackets the interval: at 999 ms a frame sends nothing, and at 1000 ms the poll is due but
    // still needs a frame.
    timers.advance(999ms);
    drawFrame();
    EXPECT_EQ(kernel.pending.size(), 1u);
    timers.advance(1ms);
    EXPECT_EQ(kernel.pending.size(), 1u) << "the request waits for the next frame";
    drawFrame();
    ASSERT_EQ(kernel.pending.size(), 2u);
    kernel.answer(1, {trackerWithId("a"), trackerWithId("b")});
    EXPECT_EQ(shownIds(), (std::vector<std::string> {"a", "b"}));
}

TEST_F(ConnectionsControllerTest, LeavingWithARequestOutStopsQuietly)
{
    int changes = 0;
    controller->setOnChanged([&changes] { ++changes; });
    controller->start();
    drawFrame();
    ASSERT_EQ(kernel.pending.size(), 1u);
    // Destroys the controller while its coroutine waits for the kernel. The answer given next
    // resumes or drops that work with the object gone, and it must neither notify nor schedule
    // another poll.
    controller.reset();
    kernel.answer(0, {trackerWithId("a")});
    timers.advance(5s);
    drawFrame();
    EXPECT_EQ(kernel.pending.size(), 1u);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(timers.pendingCount(), 0u);
}

TEST_F(ConnectionsControllerTest, ALateAnswerNeverBringsBackWhatALaterRefreshLeftOut)
{
    controller->start();
    drawFrame(); // periodic request 0 is out
    auto blocking = controller->blockConnection("a"); // closes, then sends request 1
    ASSERT_EQ(kernel.pending.size(), 2u);
    EXPECT_EQ(kernel.closed, (std::vector<std::string> {"a"}));
    // The newer request is answered first. The older answer still lists "a", since it was asked
    // for before the close, and storing it would show a connection that is already gone.
    kernel.answer(1, {trackerWithId("b")});
    EXPECT_EQ(shownIds(), (std::vector<std::string> {"b"}));
    kernel.answer(0, {trackerWithId("a"), trackerWithId("b")});
    EXPECT_EQ(shownIds(), (std::vector<std::string> {"b"})) << "the closed connection came back";

    // Closes everything with one kernel call instead of one per connection, then sends its own
    // refresh, which is the third request.
    auto clearing = controller->clearAll();
    EXPECT_EQ(kernel.closedAll, 1);
    ASSERT_EQ(kernel.pending.size(), 3u);
    kernel.answer(2, {});
    EXPECT_TRUE(shownIds().empty());
}

TEST_F(ConnectionsControllerTest, SearchAndKeywordsSurviveRefreshesAndNotifyOnlyOnChange)
{
    int changes = 0;
    controller->setOnChanged([&changes] { ++changes; });
    controller->onSearch(" tcp ");
    controller->onKeywordsUpdate({"Japan"});
    controller->onKeywordsUpdate({"Japan"});
    // The search and the first keyword update each count once; the repeated keywords are equal to
    // the stored ones and stay silent.
    EXPECT_EQ(changes, 2);
    controller->start();
    drawFrame();
    kernel.answer(0, {trackerWithId("a")});
    // The query is kept as typed, with its spaces.
    EXPECT_EQ(controller->state().query, " tcp ");
    EXPECT_EQ(controller->state().keywords, (std::vector<std::string> {"Japan"}));
    timers.advance(1s);
    drawFrame();
    kernel.answer(1, {trackerWithId("a")});
    EXPECT_EQ(changes, 3) << "an equal list told the page again";
}

// The page works on an answer (off the UI thread) before it is stored: the state stays as it was
// meanwhile, a search typed meanwhile is kept, and an answer overtaken by a later stored one is
// dropped even when its work ends last.
TEST_F(ConnectionsControllerTest, AnAnswerIsPreparedBeforeItIsStored)
{
    // Records one call of the prepare hook: the request number, the ids offered, and a completer
    // with which the test decides when that work ends.
    struct Preparing {
        std::uint64_t request;
        std::vector<std::string> ids;
        Completer<bool> done;
    };
    std::deque<Preparing> preparing;
    controller->setPrepareAnswer([&preparing](const TrackerInfosState& next, std::uint64_t request) {
        std::vector<std::string> ids;
        for (const TrackerInfo& info : next.trackerInfos)
            ids.push_back(info.id);
        preparing.push_back({request, std::move(ids), {}});
        // The completer is passed as a parameter and not captured: the lambda object is gone after
        // this statement, whereas parameters are copied into the coroutine and last until it
        // finishes.
        return [](Completer<bool> done) -> QCoro::Task<> { co_await done.future(); }(preparing.back().done);
    });
    int changes = 0;
    controller->setOnChanged([&changes] { ++changes; });

    controller->start();
    drawFrame(); // periodic request 1
    kernel.answer(0, {trackerWithId("a"), trackerWithId("b")});
    ASSERT_EQ(preparing.size(), 1u);
    EXPECT_EQ(preparing[0].ids, (std::vector<std::string> {"a", "b"}));
    EXPECT_TRUE(shownIds().empty()) << "stored before its work ended";
    controller->onSearch("b");
    // Only the search has been announced so far; the waiting answer adds its own notification once
    // it is stored.
    EXPECT_EQ(changes, 1);
    preparing[0].done.complete(true);
    EXPECT_EQ(shownIds(), (std::vector<std::string> {"a", "b"}));
    EXPECT_EQ(controller->state().query, "b") << "the search typed meanwhile was lost";
    EXPECT_EQ(controller->shownRequest(), preparing[0].request);
    EXPECT_EQ(changes, 2);

    timers.advance(1s);
    drawFrame(); // periodic request 2
    auto blocking = controller->blockConnection("a"); // request 3
    ASSERT_EQ(kernel.pending.size(), 3u);
    // The kernel's index runs one behind the request numbers: index 1 answers the periodic request
    // 2, and index 2 the refresh sent by the block.
    kernel.answer(1, {trackerWithId("a"), trackerWithId("b"), trackerWithId("c")});
    kernel.answer(2, {trackerWithId("b")});
    ASSERT_EQ(preparing.size(), 3u);
    preparing[2].done.complete(true);
    EXPECT_EQ(shownIds(), (std::vector<std::string> {"b"}));
    // The work for request 2 ends after request 3 has been stored, so its result is dropped: the
    // list keeps "b", the shown request stays the same, and the change count rises only from 2 to
    // 3.
    preparing[1].done.complete(true);
    EXPECT_EQ(shownIds(), (std::vector<std::string> {"b"})) << "an overtaken answer was stored";
    EXPECT_EQ(controller->shownRequest(), preparing[2].request);
    EXPECT_EQ(changes, 3);
}

} // namespace
} // namespace quenzit
