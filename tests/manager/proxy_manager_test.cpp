// The system-proxy manager: one request per change of the proxy state, strictly one after the
// other, with its log lines.
#include "fake_shell.h"
#include "manager/proxy_manager.h"

#include <gtest/gtest.h>

namespace quenzit::test {
namespace {

// Calls with the same arguments build states with equal content, which is how the tests repeat a
// state without changing it.
ProxyState state(
    bool isStart, bool systemProxy, std::vector<std::string> bypass = {"localhost", "*.lan"}, int port = 7890)
{
    return {isStart, systemProxy, std::move(bypass), port};
}

// The manager is created by mount() and not with the fixture, so a test can first decide how the
// fake proxy answers.
class ProxyManagerTest : public ::testing::Test {
protected:
    void mount() { manager.emplace(value.stream(), proxy, logs.sink()); }

    // Not started but with the setting on, so the first request is a stop.
    FakeValue<ProxyState> value {state(false, true)};
    FakeSystemProxy proxy;
    RecordedLogs logs;
    // Declared last and so destroyed first, while the stream, the proxy and the log sink it was
    // given still exist.
    std::optional<ProxyManager> manager;
};

TEST_F(ProxyManagerTest, FollowsEveryChangeOfTheStateAndNothingElse)
{
    mount();
    EXPECT_EQ(proxy.texts(), std::vector<std::string> {"stop"}) << "the first state always goes out";

    value.set(state(true, true)); // connected, setting on
    value.set(state(true, true)); // equal: nothing
    value.set(state(true, true, {"localhost"})); // a new bypass list while running
    value.set(state(true, true, {"localhost"}, 7891)); // a new mixed port while running
    value.set(state(false, true, {"localhost"}, 7891)); // stopped, or paused
    value.set(state(false, false, {"localhost"}, 7891)); // the setting off while stopped: stop again
    value.set(state(true, false, {"localhost"}, 7891)); // running with the setting off
    value.set(state(true, true, {"localhost"}, 7891)); // setting on again
    // A start needs both flags; any other combination is a stop. Requests follow changes of the
    // state, not of the outcome, hence three stops in a row: stopped, setting off, then running
    // with the setting off.
    const std::vector<std::string> expected {"stop", "start 7890 [localhost, *.lan]",
        "start 7890 [localhost]", "start 7891 [localhost]", "stop", "stop", "stop", "start 7891 [localhost]"};
    EXPECT_EQ(proxy.texts(), expected);
    // Each request logs one line when sent and one when answered. The opening stop takes entries 0
    // and 1, so the first start has 2 and 3.
    EXPECT_EQ(
        logs.diagnostic[2], "INFO [ProxySwitch] system proxy start port=7890 bypass=[localhost, *.lan]");
    EXPECT_EQ(logs.diagnostic[3], "INFO [ProxySwitch] system proxy update success result=true");
}

TEST_F(ProxyManagerTest, ASecondChangeWaitsForTheFirstAnswer)
{
    // Without an automatic answer, each request stays open until the test calls answer() or
    // fail().
    proxy.autoAnswer.reset();
    mount();
    value.set(state(true, true));
    value.set(state(false, true));
    EXPECT_EQ(proxy.texts(), std::vector<std::string> {"stop"});
    // The stop in flight is not counted; the start and the second stop are the two that wait.
    EXPECT_EQ(manager->queued(), 2u);

    // Answering the stop sends just the next request, so again one is open and the last stop still
    // waits.
    proxy.answer(true);
    EXPECT_EQ(proxy.texts(), (std::vector<std::string> {"stop", "start 7890 [localhost, *.lan]"}));
    EXPECT_EQ(proxy.pending(), 1u);
    // An empty answer counts as success and is logged as null; only false or an error is treated
    // as a failure.
    proxy.answer(std::nullopt);
    proxy.answer(true);
    EXPECT_EQ(proxy.texts(), (std::vector<std::string> {"stop", "start 7890 [localhost, *.lan]", "stop"}));
    EXPECT_EQ(logs.diagnostic[3], "INFO [ProxySwitch] system proxy update success result=null");
}

TEST_F(ProxyManagerTest, AFalseOrFailingAnswerIsLoggedAndTheNextRequestsGoOn)
{
    proxy.autoAnswer.reset();
    mount();
    value.set(state(true, true));
    value.set(state(false, true));
    // The three answers go to the requests in the order sent: false to the first stop, an error to
    // the start, true to the last stop.
    proxy.answer(false);
    proxy.fail("PlatformException(PROXY_ERROR, no access)");
    proxy.answer(true);

    EXPECT_EQ(proxy.texts().size(), 3u);
    // The app log hears only of the two failures, while the diagnostic log keeps a pair of lines
    // for every request.
    EXPECT_EQ(logs.app,
        (std::vector<std::string> {"warning update system proxy failed",
            "warning update system proxy failed: PlatformException(PROXY_ERROR, no access)"}));
    const std::vector<std::string> diagnostic {
        "INFO [ProxySwitch] system proxy stop",
        "WARN [ProxySwitch] system proxy update failed",
        "INFO [ProxySwitch] system proxy start port=7890 bypass=[localhost, *.lan]",
        "WARN [ProxySwitch] system proxy update error=PlatformException(PROXY_ERROR, no access)",
        "INFO [ProxySwitch] system proxy stop",
        "INFO [ProxySwitch] system proxy update success result=true",
    };
    EXPECT_EQ(logs.diagnostic, diagnostic);
}

} // namespace
} // namespace quenzit::test
