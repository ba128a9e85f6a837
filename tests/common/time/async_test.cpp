/*
 * Drives coroutine helpers on a fake clock, so every retry wait, time limit and sleep in the
 * fixture tests passes without real waiting. A test builds a task, wraps it in observe, which
 * records its value or error and finish time in a probe, then advances the fake timers and looks
 * at the probe. Times are measured from start, which tests with several cases reset because the
 * clock runs on between them. The last test has real worker threads instead and blocks until their
 * futures finish.
 */
#include "common/time/completer.h"
#include "common/time/fake_timer_source.h"
#include "common/time/future_result.h"
#include "common/time/retry.h"
#include "common/time/with_timeout.h"
#include "common/utils.h"
#include "task_probe.h"

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

struct Async : ::testing::Test {
    quenzit::FakeClock clock;
    quenzit::FakeTimerSource timers {clock};
    quenzit::Clock::MonotonicTime start = clock.monotonicNow();
    std::vector<milliseconds> runs;

    milliseconds now() const
    {
        return std::chrono::duration_cast<milliseconds>(clock.monotonicNow() - start);
    }

    // Hands start over by value, so a later reset does not shift the finish time of a task already
    // being watched. The probe is held by reference and must outlive the task.
    template <typename T> QCoro::Task<> observe(QCoro::Task<T> task, TaskProbe<T>& probe)
    {
        return watch(std::move(task), probe, clock, start);
    }

    // A task that answers `value` after `after`, noting when it started.
    QCoro::Task<int> answerLater(int value, milliseconds after)
    {
        // QCoro tasks start eagerly and this stands before the first wait, so the time noted is
        // that of the call itself.
        runs.push_back(now());
        co_await quenzit::sleepFor(timers, after);
        co_return value;
    }
};

QCoro::Task<int> failNow()
{
    throw std::runtime_error("kernel gone");
    // Not reached, but the co_return makes this function a coroutine. Without it the throw would
    // escape to the caller instead of being stored in the returned task.
    co_return 0;
}

} // namespace

TEST_F(Async, RetryRunsAgainWhileAskedThenGivesTheLastResult)
{
    struct Case {
        int maxAttempts;
        int acceptFrom; // attempts answer 1, 2, 3, ...; results >= this are accepted
        int result;
        std::vector<milliseconds> runs;
    };
    // Each attempt takes 10ms and each pause 200ms, so runs start 210ms apart. In the first case
    // they start at 0, 210 and 420ms, and the task ends at 430ms with the third answer, although
    // the test still asks for more.
    const std::vector<Case> cases = {
        {3, 99, 3, {0ms, 210ms, 420ms}}, // always asks again: exactly maxAttempts runs
        {3, 2, 2, {0ms, 210ms}}, // accepted on the second try
        {1, 99, 1, {0ms}},
        {5, 1, 1, {0ms}},
    };
    for (const auto& c : cases) {
        runs.clear();
        // The clock keeps the 10s that each case advances, so the zero point has to move along
        // with it.
        start = clock.monotonicNow();
        int attempt = 0;
        TaskProbe<int> probe;
        auto observing = observe(quenzit::retry(
                                     timers, [&](int result) { return result < c.acceptFrom; },
                                     [&] { return answerLater(++attempt, 10ms); }, c.maxAttempts, 200ms),
            probe);
        timers.advance(10s);
        EXPECT_EQ(probe.value, c.result) << c.maxAttempts << "/" << c.acceptFrom;
        EXPECT_EQ(runs, c.runs) << c.maxAttempts << "/" << c.acceptFrom;
        EXPECT_EQ(probe.finishedAt, c.runs.back() + 10ms); // no wait after the last attempt
    }
}

TEST_F(Async, RetryStopsAtTheFirstErrorAndRefusesZeroAttempts)
{
    int calls = 0;
    TaskProbe<int> failed;
    // The test function would always ask for another run, so a count of one shows that an error
    // ends the retrying before any result is judged.
    auto a = observe(quenzit::retry(
                         timers, [](int) { return true; },
                         [&] {
                             ++calls;
                             return failNow();
                         }),
        failed);
    TaskProbe<int> throwingTest;
    auto b = observe(quenzit::retry(
                         timers, [](int) -> bool { throw std::runtime_error("bad result"); },
                         [&] { return answerLater(1, 0ms); }),
        throwingTest);
    TaskProbe<int> none;
    auto c = observe(quenzit::retry(
                         timers, [](int) { return true; }, [&] { return answerLater(1, 0ms); }, 0),
        none);
    timers.advance(5s);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(failed.error, "kernel gone");
    EXPECT_EQ(throwingTest.error, "bad result");
    EXPECT_EQ(runs.size(), 1u); // the throwing test allowed no second run; zero attempts ran none
    EXPECT_TRUE(none.error.has_value());
}

TEST_F(Async, WithTimeoutGivesTheHandlerResultAtTheLimitAndCleansUp300msLater)
{
    struct Case {
        std::optional<milliseconds> operationTakes; // none: never ends
        int value;
        milliseconds finishedAt;
    };
    // The limit is 1000ms. An operation that does not end gives the handler's -1 at 1000ms, one of
    // 200ms gives its own 7 at 200ms, and one of 1500ms is too late, so -1 stands and its 7 is
    // dropped.
    for (const auto& c :
        {Case {std::nullopt, -1, 1000ms}, Case {200ms, 7, 200ms}, Case {1500ms, -1, 1000ms}}) {
        start = clock.monotonicNow();
        quenzit::Completer<int> never;
        std::optional<milliseconds> cleanedAt;
        TaskProbe<int> probe;
        auto operation = c.operationTakes ? answerLater(7, *c.operationTakes) : never.future();
        auto observing
            = observe(quenzit::withTimeout(
                          timers, std::move(operation), 1s, [] { return -1; }, [&] { cleanedAt = now(); }),
                probe);
        timers.advance(999ms);
        // One millisecond before the limit only the 200ms operation may have finished.
        EXPECT_EQ(probe.finished(), c.finishedAt < 999ms);
        timers.advance(5s);
        EXPECT_EQ(probe.value, c.value);
        EXPECT_EQ(probe.finishedAt, c.finishedAt);
        // Cleanup is tied to the limit, not to the result: 1000 + 300 = 1300ms even when the
        // operation had already answered at 200ms.
        EXPECT_EQ(cleanedAt, 1300ms);
        never.safeComplete(0); // lets the abandoned operation end; its late result is ignored
        EXPECT_EQ(probe.value, c.value);
    }
}

TEST_F(Async, WithTimeoutPassesErrorsThroughAndAwaitsAnAsynchronousHandler)
{
    TaskProbe<int> failed;
    auto a = observe(quenzit::withTimeout(timers, failNow(), 1s, [] { return -1; }), failed);
    TaskProbe<int> slowHandler;
    quenzit::Completer<int> never;
    // The handler starts at the 1000ms limit and sleeps for 50ms, so the result arrives at 1050ms.
    // This shows that the handler's own task is awaited.
    auto b
        = observe(quenzit::withTimeout(timers, never.future(), 1s, [this] { return answerLater(-2, 50ms); }),
            slowHandler);
    timers.advance(5s);
    EXPECT_EQ(failed.error, "kernel gone");
    EXPECT_EQ(failed.finishedAt, 0ms);
    EXPECT_EQ(slowHandler.value, -2);
    EXPECT_EQ(slowHandler.finishedAt, 1050ms);
    never.safeComplete(0);
}

TEST_F(Async, HandleWatchGivesTheCallsResultUnchanged)
{
    quenzit::Utils utils(clock);
    TaskProbe<int> probe;
    auto observing = observe(utils.handleWatch([this] { return answerLater(11, 30ms); }), probe);
    timers.advance(30ms);
    EXPECT_EQ(probe.value, 11);
}

TEST_F(Async, CompleterReleasesEveryWaiterOnceAndIgnoresALateSafeCompletion)
{
    quenzit::Completer<int> completer;
    TaskProbe<int> first, second;
    auto a = observe(completer.future(), first);
    auto b = observe(completer.future(), second);
    EXPECT_FALSE(first.finished());
    EXPECT_TRUE(completer.safeComplete(5));
    EXPECT_FALSE(completer.safeComplete(9));
    // The two ways to complete differ on a second call: safeComplete reports false, while complete
    // throws.
    EXPECT_THROW(completer.complete(9), std::logic_error);
    TaskProbe<int> late;
    // A reader that comes after completion gets the stored value too, and no timer has to advance
    // for it.
    auto c = observe(completer.future(), late);
    EXPECT_EQ(first.value, 5);
    EXPECT_EQ(second.value, 5);
    EXPECT_EQ(late.value, 5);
}

// A value with one reader, a kernel call's reply, reaches it without a copy; the completer stays
// completed, and a second completion is still refused.
TEST_F(Async, CompleterHandsItsOneReaderTheValueItself)
{
    // Both orders matter: the reader may find the value already there, or be suspended and woken
    // by the completion.
    for (const bool completedFirst : {false, true}) {
        quenzit::Completer<std::unique_ptr<int>> completer;
        if (completedFirst)
            completer.complete(std::make_unique<int>(7));
        // Zero means the reader did not resume and -1 that it got a null pointer, so the two
        // failures can be told apart from the expected 7.
        int got = 0;
        // The lambda captures nothing and takes what it needs as parameters, because the closure
        // is gone after this statement while the coroutine may still be suspended. The completer
        // is copied in, so its copies must share one state for the completion below to reach it.
        auto reading = [](quenzit::Completer<std::unique_ptr<int>> source, int& out) -> QCoro::Task<> {
            const std::unique_ptr<int> value = co_await source.taken();
            out = value ? *value : -1;
        }(completer, got);
        if (!completedFirst) {
            EXPECT_TRUE(completer.safeComplete(std::make_unique<int>(7)));
        }
        EXPECT_EQ(got, 7) << completedFirst;
        EXPECT_TRUE(completer.isCompleted());
        // The value has been moved out by now, yet that must not make the completer look open
        // again.
        EXPECT_FALSE(completer.safeComplete(std::make_unique<int>(9)));
    }
}

// A worker's result comes back moved, not copied; an error the worker threw arrives as it was.
TEST(FutureResult, TakesTheWorkersResultAndPassesItsErrorOn)
{
    // A unique_ptr cannot be copied, so this compiles only if the result is moved all the way from
    // the worker.
    auto value = quenzit::takeFutureResult(QtConcurrent::run([] { return std::make_unique<int>(42); }));
    EXPECT_EQ(*QCoro::waitFor(value), 42);

    // The future is moved into a parameter so that it lives in the coroutine frame. QtConcurrent
    // carries the worker's exception inside the future until the result is taken.
    auto failing = [](QFuture<std::unique_ptr<int>> future) -> QCoro::Task<std::string> {
        try {
            co_await quenzit::takeFutureResult(std::move(future));
        } catch (const std::exception& error) {
            co_return std::string(error.what());
        }
        co_return "<no error>";
    }(QtConcurrent::run([]() -> std::unique_ptr<int> { throw QUnhandledException(); }));
    // Any other text means that the catch was reached; the wording of the exception is not
    // compared.
    EXPECT_NE(QCoro::waitFor(failing), "<no error>");
}
