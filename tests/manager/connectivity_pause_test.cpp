// From connectivity reports to the on-demand pause, as the application wires it: the connectivity
// manager keeps the Wi-Fi name, the app's derived holders make the pause flag and the proxy
// state, the system-proxy manager turns that into requests, and the lifecycle manager hosts the
// pause reaction built as the shell builds it, over the real start and stop actions and a kernel
// the test answers.
#include "action_fixture.h"
#include "fake_shell.h"

#include "common/log/common_print.h"
#include "common/time/throttler.h"
#include "common/view/render.h"
#include "manager/app_state_manager.h"
#include "manager/connectivity_manager.h"
#include "manager/holder_stream.h"
#include "manager/pause_reaction.h"
#include "manager/proxy_manager.h"
#include "providers/run_state_holders.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;
using Ssid = std::optional<std::string>;

class FakeConnectivity final : public ConnectivityService {
public:
    void start(Handler handler) override { handler_ = std::move(handler); }
    void stop() override { handler_ = nullptr; }
    void report(ConnectivityReport report)
    {
        if (handler_)
            handler_(report);
    }

private:
    Handler handler_;
};

// The "wifi_ssid" channel: each query waits for the test's answer, or fails.
class FakeWifi {
public:
    struct Query {
        Completer<Ssid> answer;
        bool failed = false;
    };
    std::deque<Query> queries;

    QCoro::Task<Ssid> getSsid()
    {
        queries.push_back({});
        Query& query = queries.back();
        auto waiting = query.answer.future();
        Ssid ssid = co_await std::move(waiting);
        if (query.failed)
            throw std::runtime_error("PlatformException(WLAN_ERROR, WlanOpenHandle failed)");
        co_return ssid;
    }
    void answer(std::size_t index, Ssid ssid) { queries.at(index).answer.complete(std::move(ssid)); }
    void fail(std::size_t index)
    {
        queries.at(index).failed = true;
        queries.at(index).answer.complete(std::nullopt);
    }
};

class NoFrames final : public FrameControl {
public:
    void stopFrames() override { }
    void restartFrames() override { }
};

class ConnectivityPauseTest : public ActionFixture {
protected:
    static constexpr const char* kProxySet = "start 7890 [localhost]";

    void SetUp() override
    {
        ActionFixture::SetUp();
        // The pause flag the start reads is the app's own, from the Wi-Fi name and the list.
        services.inputs.suspend = nullptr;
        createContainerWithProfile();
        state().notifier(initProvider)->setState(true);
        state().notifier(coreStatusProvider)->setState(CoreStatus::connected);
        state().notifier(networkSettingProvider)->update([](NetworkProps props) {
            props.systemProxy = true;
            props.bypassDomain = {"localhost"};
            return props;
        });
        render.setFrameControl(&frames);
        proxyManager.emplace(holderStream(state(), proxyStateProvider, true), proxy, logs.sink());
        lifecycleManager.emplace(
            AppStateManager::Collaborators {state(), render, [] {}, [] {}, [] { return Brightness::light; },
                [this](Stream<bool> suspendChanges) {
                    return statePauseReaction(state(), debouncer, std::move(suspendChanges));
                },
                logs.sink()});
        connectivity.emplace(ConnectivityManager::Collaborators {service, [this] { return wifi.getSsid(); },
            [this](Ssid ssid) { state().notifier(currentSSIDProvider)->setState(std::move(ssid)); },
            [this](const ConnectivityReport& report) {
                rootCalls.push_back(toString(report) + " ssid=" + ssid().value_or("null"));
            },
            [this](LogLevel level, const std::string& text) {
                logs.app.push_back(std::string(enumName(level)) + " " + text);
            }});
        state().notifier(excludeSSIDsProvider)->setState(Shared(std::vector<std::string> {"Home", "Office"}));
    }

    void TearDown() override
    {
        connectivity.reset();
        lifecycleManager.reset();
        proxyManager.reset();
        ActionFixture::TearDown();
    }

    // Joins a network: the report, then the plug-in's answer.
    void join(const std::string& name)
    {
        service.report({ConnectivityResult::wifi});
        wifi.answer(wifi.queries.size() - 1, name);
    }
    Ssid ssid() { return state().read(currentSSIDProvider); }
    bool connected() { return state().read(isConnectedProvider); }
    int checkIpNum() { return state().read(checkIpNumProvider); }

    // A start as the user asks for it, through to its connection.
    void connect()
    {
        auto starting = startVoid(setup()->updateStatus(true, true));
        ASSERT_TRUE(settle([&] { return starting->done; }));
        ASSERT_TRUE(connected());
    }
    // The kernel's listener calls in order, from the `from`-th request on.
    std::vector<std::string> listenerCalls(std::size_t from = 0)
    {
        std::vector<std::string> calls;
        for (std::size_t i = from; i < kernel.sent.size(); ++i) {
            if (kernel.sent[i].first == ActionMethod::startListener)
                calls.push_back("startListener");
            else if (kernel.sent[i].first == ActionMethod::stopListener)
                calls.push_back("stopListener");
        }
        return calls;
    }
    // Whether the kernel was last told to listen.
    bool listening()
    {
        const auto calls = listenerCalls();
        return !calls.empty() && calls.back() == "startListener";
    }
    // Advances fake time in steps, letting replies and the system-proxy chain through.
    void elapse(std::chrono::milliseconds total)
    {
        for (auto passed = 0ms; passed < total; passed += 50ms) {
            timers.advance(50ms);
            settle([] { return true; });
        }
    }
    static std::optional<ActionResult> refusal(ActionMethod method, const std::string& message)
    {
        ActionResult result = ScriptedKernel::result(method, message);
        result.code = ResultType::error;
        return result;
    }

    Throttler throttler {timers};
    CommonPrint print {clock, [](std::string_view) {}};
    Render render {throttler, print};
    NoFrames frames;
    FakeSystemProxy proxy;
    RecordedLogs logs;
    FakeConnectivity service;
    FakeWifi wifi;
    std::vector<std::string> rootCalls;
    std::optional<ProxyManager> proxyManager;
    std::optional<AppStateManager> lifecycleManager;
    std::optional<ConnectivityManager> connectivity;
};

TEST_F(ConnectivityPauseTest, JoiningATrustedNetworkWhileConnectedPausesTheProxyThenTheListener)
{
    connect();
    join("Cafe");
    EXPECT_EQ(proxy.texts(), (std::vector<std::string> {"stop", kProxySet}));
    EXPECT_EQ(rootCalls, std::vector<std::string> {"[wifi] ssid=null"}) << "the root hears before the answer";
    const std::size_t before = kernel.sent.size();
    const int ipChecks = checkIpNum();

    join("Home");
    EXPECT_EQ(proxy.texts().back(), "stop") << "the system proxy is cleared at once";
    EXPECT_EQ(proxy.texts().size(), 3u);
    timers.advance(599ms);
    EXPECT_TRUE(listenerCalls(before).empty());
    timers.advance(1ms);
    ASSERT_TRUE(settle([&] { return !listenerCalls(before).empty(); }));
    EXPECT_EQ(listenerCalls(before), std::vector<std::string> {"stopListener"});
    EXPECT_EQ(checkIpNum(), ipChecks + 1);
    EXPECT_TRUE(connected()) << "a paused connection is still one";
    EXPECT_NE(std::find(logs.app.begin(), logs.app.end(), "info Wi-fi SSID: Home "), logs.app.end());
}

// Leaving the trusted network ends the pause, but the system proxy points the machine at the
// mixed port only once the kernel has been told to listen there again and has answered.
TEST_F(ConnectivityPauseTest, AReportWithoutWifiClearsTheSsidAtOnceAndEndsThePauseOnceTheKernelListens)
{
    connect();
    join("Home");
    elapse(Debouncer::kDefaultDuration);
    ASSERT_FALSE(listening());
    const std::size_t sent = proxy.texts().size();
    const int ipChecks = checkIpNum();

    auto answer = kernel.hold(ActionMethod::startListener);
    service.report({ConnectivityResult::ethernet});
    EXPECT_EQ(ssid(), std::nullopt);
    EXPECT_EQ(wifi.queries.size(), 1u) << "no query without Wi-Fi";
    EXPECT_FALSE(state().read(proxyStateProvider).isStart) << "nothing listens on the port yet";
    timers.advance(Debouncer::kDefaultDuration - 1ms);
    settle([] { return true; });
    EXPECT_FALSE(listening()) << "the listener only after the delay";
    timers.advance(1ms);
    ASSERT_TRUE(settle([&] { return listening(); }));
    elapse(500ms);
    EXPECT_EQ(proxy.texts().size(), sent) << "not before the kernel answers";
    EXPECT_FALSE(state().read(proxyStateProvider).isStart);

    answer.complete(ScriptedKernel::result(ActionMethod::startListener, true));
    ASSERT_TRUE(settle([&] { return proxy.texts().size() == sent + 1; }));
    EXPECT_EQ(proxy.texts().back(), kProxySet);
    EXPECT_EQ(state().read(runPhaseProvider), RunPhase::connected);
    EXPECT_EQ(checkIpNum(), ipChecks + 1) << "the IP check runs again, now through the proxy";
}

TEST_F(ConnectivityPauseTest, WhileStoppedNothingReachesTheKernel)
{
    const int ipChecks = checkIpNum();
    join("Home");
    join("Cafe");
    elapse(5s);
    EXPECT_TRUE(listenerCalls().empty());
    EXPECT_EQ(checkIpNum(), ipChecks) << "no IP check asked by the pause while stopped";
    EXPECT_EQ(proxy.texts(), std::vector<std::string> {"stop"})
        << "the proxy state stayed stopped throughout";
}

TEST_F(ConnectivityPauseTest, LeavingAndRejoiningWithinTheDelayActsOnceForTheLastState)
{
    connect();
    const std::size_t before = kernel.sent.size();
    const int ipChecks = checkIpNum();
    join("Home");
    timers.advance(300ms);
    join("Cafe");
    timers.advance(300ms);
    join("Office");
    timers.advance(599ms);
    EXPECT_TRUE(listenerCalls(before).empty());
    timers.advance(1ms);
    ASSERT_TRUE(settle([&] { return !listenerCalls(before).empty(); }));
    elapse(2s);
    EXPECT_EQ(listenerCalls(before), std::vector<std::string> {"stopListener"});
    EXPECT_EQ(checkIpNum(), ipChecks + 1) << "one IP check, for the last state";
}

TEST_F(ConnectivityPauseTest, AFailedQueryCountsAsNoNetworkSoAPauseEnds)
{
    connect();
    join("Home");
    ASSERT_TRUE(state().read(suspendProvider));

    service.report({ConnectivityResult::wifi, ConnectivityResult::vpn});
    wifi.fail(1);
    EXPECT_EQ(ssid(), std::nullopt);
    EXPECT_FALSE(state().read(suspendProvider));
    EXPECT_NE(std::find(logs.app.begin(), logs.app.end(),
                  "warning Wi-fi SSID query failed: PlatformException(WLAN_ERROR, WlanOpenHandle failed)"),
        logs.app.end());
    EXPECT_EQ(logs.app.back(), "info Wi-fi SSID: null ");
}

TEST_F(ConnectivityPauseTest, AnAnswerToAnOlderReportNeverOverridesANewerOne)
{
    connect();
    const std::size_t before = kernel.sent.size();
    service.report({ConnectivityResult::wifi}); // joined "Home"; its answer is slow
    service.report({ConnectivityResult::wifi}); // moved on to "Cafe"
    wifi.answer(1, "Cafe");
    wifi.answer(0, "Home");
    EXPECT_EQ(ssid(), "Cafe");
    EXPECT_FALSE(state().read(suspendProvider));

    service.report({ConnectivityResult::wifi});
    service.report({ConnectivityResult::ethernet}); // left Wi-Fi before the name came
    wifi.answer(2, "Home");
    EXPECT_EQ(ssid(), std::nullopt);
    elapse(5s);
    EXPECT_TRUE(listenerCalls(before).empty()) << "no pause ever started";
}

// A start under way is no connection: the pause changing meanwhile reaches the kernel only through
// the start itself. When the start then fails, nothing it or the pause started is left listening;
// the system proxy was never set. The script runs until the test answers the kernel's parse; the
// load may be refused too.
TEST_F(ConnectivityPauseTest, APauseThatChangesDuringAStartThatFailsLeavesNoListener)
{
    struct Case {
        const char* name;
        const char* from; // the network when the start is asked
        const char* to; // the network it moves to while the start is under way
        bool refusedLoad; // else the script fails before anything is loaded
    };
    const std::string thrown = "yaml: line 3: mapping values are not allowed";
    const std::string refused = "proxy group Seeded: no proxies";
    for (const Case& c : {Case {"the pause ends, then the script fails", "Home", "Cafe", false},
             Case {"the pause ends, then the kernel refuses the load", "Home", "Cafe", true},
             Case {"the pause begins, then the kernel refuses the load", "Cafe", "Home", true}}) {
        SCOPED_TRACE(c.name);
        kernel.sent.clear();
        kernel.replies.clear();
        host.notes.clear();
        proxy.requests.clear();
        join(c.from);
        auto parsed = kernel.hold(ActionMethod::getConfig);
        auto loaded = kernel.hold(ActionMethod::setupConfig);
        auto starting = startVoid(setup()->updateStatus(true, true));
        ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::getConfig) == 1; }));
        if (c.refusedLoad) {
            parsed.complete(ScriptedKernel::result(ActionMethod::getConfig,
                Json {{"proxies", Json::array()}, {"proxy-groups", Json::array()},
                    {"rules", Json::array({"MATCH,DIRECT"})}}));
            // The start handler has run on the load under way.
            ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::setupConfig) == 1; }));
        }
        join(c.to);
        elapse(2s);
        EXPECT_FALSE(connected());
        EXPECT_EQ(kernel.count(ActionMethod::startListener), c.from == std::string("Home") ? 0u : 1u)
            << "the pause reaction leaves a start under way alone";

        if (c.refusedLoad)
            loaded.complete(refusal(ActionMethod::setupConfig, refused));
        else
            parsed.complete(refusal(ActionMethod::getConfig, thrown));
        ASSERT_TRUE(settle([&] { return starting->done; }));
        elapse(2s);

        EXPECT_FALSE(listening()) << "the kernel was asked: " << testing::PrintToString(listenerCalls());
        EXPECT_FALSE(state().read(runTimeProvider).has_value());
        const std::vector<std::string> requests = proxy.texts();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), kProxySet), 0)
            << "the system proxy was never set";
        EXPECT_EQ(host.notes.size(), 1u) << "told once";
        // Back to a stopped client off the trusted networks for the next case.
        join("Elsewhere");
        elapse(1s);
    }
}

// The pause changing while a start is under way that then connects: the listener matches the
// pause once the start is a connection, and the system proxy is set only after the kernel
// listens.
TEST_F(ConnectivityPauseTest, APauseThatChangesDuringAStartThatConnectsLeavesTheListenerMatchingIt)
{
    for (const bool pauseEnds : {true, false}) {
        SCOPED_TRACE(pauseEnds ? "the pause ends while the load is under way" : "the pause begins then");
        kernel.sent.clear();
        kernel.replies.clear();
        proxy.requests.clear();
        auto stopping = startVoid(setup()->updateStatus(false));
        ASSERT_TRUE(settle([&] { return stopping->done; }));
        kernel.sent.clear();
        join(pauseEnds ? "Home" : "Cafe");
        elapse(1s);
        auto loaded = kernel.hold(ActionMethod::setupConfig);
        auto starting = startVoid(setup()->updateStatus(true, true));
        ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::setupConfig) == 1; }));
        EXPECT_EQ(listenerCalls(),
            pauseEnds ? std::vector<std::string> {} : std::vector<std::string> {"startListener"});
        join(pauseEnds ? "Cafe" : "Office");
        elapse(1s);
        const std::size_t proxyRequests = proxy.texts().size();
        EXPECT_FALSE(connected());

        auto answer = kernel.hold(pauseEnds ? ActionMethod::startListener : ActionMethod::stopListener);
        loaded.complete(ScriptedKernel::result(ActionMethod::setupConfig, ""));
        ASSERT_TRUE(settle([&] { return listenerCalls().size() == (pauseEnds ? 1u : 2u); }));
        EXPECT_FALSE(connected()) << "not before the kernel's answer";
        EXPECT_EQ(proxy.texts().size(), proxyRequests);
        answer.complete(ScriptedKernel::result(
            pauseEnds ? ActionMethod::startListener : ActionMethod::stopListener, true));
        ASSERT_TRUE(settle([&] { return starting->done && connected(); }));
        elapse(2s);

        EXPECT_EQ(listening(), pauseEnds);
        if (pauseEnds) {
            ASSERT_FALSE(proxy.texts().empty());
            EXPECT_EQ(proxy.texts().back(), kProxySet);
        } else {
            const std::vector<std::string> requests = proxy.texts();
            EXPECT_EQ(std::count(requests.begin(), requests.end(), kProxySet), 0)
                << "paused: the system proxy stays clear";
        }
        EXPECT_EQ(listenerCalls().size(), pauseEnds ? 1u : 2u) << "and the pause reaction sent nothing more";
    }
}

// A connection that ends within the pause's delay leaves nothing listening: the reaction asks
// again when the delay has passed.
TEST_F(ConnectivityPauseTest, AStopWithinThePauseDelayIsNotUndoneByThePause)
{
    join("Home");
    connect();
    ASSERT_FALSE(listening()) << "a start while paused does not start the listener";
    const std::size_t before = kernel.sent.size();
    join("Cafe");
    timers.advance(300ms);
    auto stopping = startVoid(setup()->updateStatus(false));
    ASSERT_TRUE(settle([&] { return stopping->done; }));
    elapse(2s);
    EXPECT_EQ(listenerCalls(before), std::vector<std::string> {"stopListener"}) << "the stop's only";
    EXPECT_FALSE(listening());
}

// A connected session's kernel restarts (the traffic kept on the proxy meanwhile) and the machine
// joins a trusted network before the new kernel is up: nothing is routed any more, so the system
// proxy is cleared at once, and the restarted run comes back paused, its listener never started.
TEST_F(ConnectivityPauseTest, APauseThatBeginsWhileTheKernelRestartsLeavesItPaused)
{
    connect();
    Completer<bool> kernelUp;
    lifecycle.preloadAnswer = [kernelUp]() -> QCoro::Task<std::string> {
        co_await kernelUp.future();
        co_return std::string();
    };
    auto restarting = startVoid(state().notifier(coreActionProvider)->restartCore());
    EXPECT_EQ(state().read(runPhaseProvider), RunPhase::reconnecting);
    EXPECT_EQ(proxy.texts().back(), kProxySet) << "kept on the proxy while the kernel restarts";
    const std::size_t before = kernel.sent.size();

    join("Home");
    EXPECT_EQ(state().read(runPhaseProvider), RunPhase::starting);
    ASSERT_TRUE(settle([&] { return proxy.texts().back() == "stop"; }));
    kernelUp.complete(true);
    ASSERT_TRUE(settle([&] {
        timers.advance(100ms);
        return restarting->done;
    }));
    elapse(2s);
    EXPECT_EQ(state().read(runPhaseProvider), RunPhase::paused);
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 2u);
    EXPECT_TRUE(listenerCalls(before).empty()) << testing::PrintToString(listenerCalls(before));
    EXPECT_EQ(proxy.texts().back(), "stop");
}

} // namespace
} // namespace quenzit::test
