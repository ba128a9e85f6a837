// The network card's check: debounce, the newest check only, the time-out display.
#include "providers_fixture.h"
#include "run_phase_access.h"

#include "common/time/completer.h"
#include "models/network/ip_checker.h"
#include "providers/kernel_state_holders.h"
#include "providers/network_detection.h"
#include "providers/run_state_holders.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

// Answers each check when the test says so.
class ScriptedChecker : public IpChecker {
public:
    struct Call {
        CancelToken token;
        Completer<Result<IpInfo>> answer;
    };

    QCoro::Task<Result<IpInfo>> checkIp(CancelToken token) override
    {
        calls.push_back({token, {}});
        auto answer = calls.back().answer.future();
        co_return co_await std::move(answer);
    }

    std::vector<Call> calls;
};

const IpInfo kHome {"198.51.100.4", "DE"};

class NetworkDetectionTest : public ProvidersTest {
protected:
    void SetUp() override
    {
        services.ipChecker = &checker;
        start();
        notifier(initProvider)->update([](bool) { return true; });
        // Kept alive like the card keeps it.
        subscription = container->listen(
            networkDetectionProvider, [](auto&&...) {}, false);
    }

    // A real checker answers every call, a cancelled one too; a call left unanswered here would
    // strand its waiting check.
    void TearDown() override
    {
        for (ScriptedChecker::Call& call : checker.calls) {
            if (!call.answer.isCompleted())
                call.answer.complete(Result<IpInfo> {});
        }
    }

    NetworkDetectionState state() { return read(networkDetectionProvider); }
    void check()
    {
        notifier(networkDetectionProvider)->startCheck();
        timers.advance(NetworkDetection::kDebounce);
    }
    // Connected: the kernel listens on the configuration, so the check goes through it.
    void setStarted(bool started)
    {
        RunPhaseTestAccess::set(*container, started ? RunPhase::connected : RunPhase::stopped);
    }

    ScriptedChecker checker;
    Subscription subscription;
};

TEST_F(NetworkDetectionTest, BurstOfRequestsStartsOneCheck)
{
    for (int i = 0; i < 5; ++i) {
        notifier(networkDetectionProvider)->startCheck();
        timers.advance(50ms);
    }
    EXPECT_TRUE(checker.calls.empty());
    timers.advance(NetworkDetection::kDebounce);
    ASSERT_EQ(checker.calls.size(), 1u);
    checker.calls[0].answer.complete(Result<IpInfo>::success(kHome));
    EXPECT_EQ(state(), (NetworkDetectionState {false, kHome}));
}

// Stopped at the last check and now, with a result shown: nothing is asked. Without a result
// the check runs again.
TEST_F(NetworkDetectionTest, StoppedTwiceWithAResultShownAsksNothing)
{
    check(); // the first after launch runs although stopped
    ASSERT_EQ(checker.calls.size(), 1u);
    checker.calls[0].answer.complete(Result<IpInfo>::success(kHome));
    check();
    EXPECT_EQ(checker.calls.size(), 1u);
    EXPECT_EQ(state().ipInfo, kHome);

    setStarted(true);
    check();
    ASSERT_EQ(checker.calls.size(), 2u);
    EXPECT_EQ(state(), (NetworkDetectionState {true, std::nullopt}));
    checker.calls[1].answer.complete(Result<IpInfo> {}); // nothing found: no result shown
    setStarted(false);
    check();
    EXPECT_EQ(checker.calls.size(), 3u);
}

TEST_F(NetworkDetectionTest, NewerCheckCancelsTheOlderAndIgnoresItsLateAnswer)
{
    check();
    check();
    ASSERT_EQ(checker.calls.size(), 2u);
    EXPECT_TRUE(checker.calls[0].token.isCancelled());
    EXPECT_FALSE(checker.calls[1].token.isCancelled());
    checker.calls[0].answer.complete(Result<IpInfo>::success({"192.0.2.1", "US"}));
    EXPECT_EQ(state(), (NetworkDetectionState {true, std::nullopt}));
    checker.calls[1].answer.complete(Result<IpInfo>::success(kHome));
    EXPECT_EQ(state().ipInfo, kHome);
}

TEST_F(NetworkDetectionTest, NoDataShowsCheckingForTwoSecondsThenTimeOut)
{
    check();
    checker.calls[0].answer.complete(Result<IpInfo> {});
    timers.advance(1999ms);
    EXPECT_EQ(state(), (NetworkDetectionState {true, std::nullopt}));
    timers.advance(1ms);
    EXPECT_EQ(state(), (NetworkDetectionState {false, std::nullopt}));

    // A new check within the two seconds: the time-out never shows.
    check();
    checker.calls[1].answer.complete(Result<IpInfo> {});
    timers.advance(1000ms);
    check();
    timers.advance(5000ms);
    EXPECT_EQ(state(), (NetworkDetectionState {true, std::nullopt}));
}

TEST_F(NetworkDetectionTest, NothingBeforeStartUpHasFinished)
{
    notifier(initProvider)->update([](bool) { return false; });
    check();
    EXPECT_TRUE(checker.calls.empty());
    EXPECT_EQ(state(), (NetworkDetectionState {true, std::nullopt}));
}

} // namespace
} // namespace quenzit::test
