// From connectivity reports to the on-demand pause, on fake timers: the SSID, the derived pause
// flag and proxy state (small stand-ins of the real derived holders), the system-proxy manager and
// the pause reaction with the kernel's listener.
#include "common/time/debouncer.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "fake_shell.h"
#include "manager/connectivity_manager.h"
#include "manager/holder_stream.h"
#include "manager/pause_reaction.h"
#include "manager/proxy_manager.h"
#include "state/state.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quenzit::test {
namespace {

using Ssid = std::optional<std::string>;

class SsidNotifier : public AutoDisposeNotifierMixin<Ssid> {
public:
    Ssid build() override { return std::nullopt; }
};
class ExcludedNotifier : public AutoDisposeNotifierMixin<Shared<std::vector<std::string>>> {
public:
    Shared<std::vector<std::string>> build() override
    {
        return Shared(std::vector<std::string> {"Home", "Office"});
    }
};
class RunTimeNotifier : public AutoDisposeNotifierMixin<std::optional<std::int64_t>> {
public:
    std::optional<std::int64_t> build() override { return std::nullopt; }
};

const NotifierProvider<SsidNotifier> currentSsidProvider {"currentSSIDProvider", Lifetime::keepAlive};
const NotifierProvider<ExcludedNotifier> excludeSsidsProvider {"excludeSSIDsProvider", Lifetime::keepAlive};
const NotifierProvider<RunTimeNotifier> runTimeProvider {"runTimeProvider", Lifetime::keepAlive};
const Provider<bool> isStartProvider {
    "isStartProvider", Lifetime::keepAlive, [](Ref& ref) { return ref.watch(runTimeProvider).has_value(); }};
const Provider<bool> suspendProvider {
    "suspendProvider", Lifetime::keepAlive, [](Ref& ref) {
        const Ssid ssid = ref.watch(currentSsidProvider);
        const auto excluded = ref.watch(excludeSsidsProvider);
        return ssid && std::find(excluded->begin(), excluded->end(), *ssid) != excluded->end();
    }};
const Provider<ProxyState> proxyStateProvider {
    "proxyStateProvider", Lifetime::keepAlive, [](Ref& ref) {
        const bool suspended = ref.watch(suspendProvider);
        const bool started = ref.watch(isStartProvider);
        return ProxyState {started && !suspended, true, {"localhost"}, 7890};
    }};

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

class ConnectivityPauseTest : public ::testing::Test {
protected:
    ConnectivityPauseTest()
    {
        proxyManager.emplace(holderStream(container, proxyStateProvider, true), proxy, logs.sink());
        pause.emplace(PauseReaction::Collaborators {holderStream(container, suspendProvider, false),
            [this] { return container.read(isStartProvider); }, debouncer,
            [this] { return listener("startListener"); }, [this] { return listener("stopListener"); },
            [this] { ++checkIpNum; }});
        connectivity.emplace(ConnectivityManager::Collaborators {service, [this] { return wifi.getSsid(); },
            [this](Ssid ssid) { container.notifier(currentSsidProvider)->setState(std::move(ssid)); },
            [this](const ConnectivityReport& report) {
                rootCalls.push_back(
                    toString(report) + " ssid=" + container.read(currentSsidProvider).value_or("null"));
            },
            [this](LogLevel level, const std::string& text) {
                logs.app.push_back(std::string(enumName(level)) + " " + text);
            }});
    }

    QCoro::Task<bool> listener(const char* name)
    {
        kernel.push_back(name);
        co_return true;
    }
    void run() { container.notifier(runTimeProvider)->setState(std::int64_t {1}); }
    // Joins a network: the report, then the plug-in's answer.
    void join(const std::string& ssid)
    {
        service.report({ConnectivityResult::wifi});
        wifi.answer(wifi.queries.size() - 1, ssid);
    }
    Ssid ssid() { return container.read(currentSsidProvider); }

    std::vector<std::function<void()>> posted;
    ProviderContainer container {
        {}, [this](std::function<void()> task) { posted.push_back(std::move(task)); }};
    FakeClock clock;
    FakeTimerSource timers {clock};
    Debouncer debouncer {timers};
    FakeSystemProxy proxy;
    RecordedLogs logs;
    FakeConnectivity service;
    FakeWifi wifi;
    std::vector<std::string> kernel;
    std::vector<std::string> rootCalls;
    int checkIpNum = 0;
    std::optional<ProxyManager> proxyManager;
    std::optional<PauseReaction> pause;
    std::optional<ConnectivityManager> connectivity;
};

TEST_F(ConnectivityPauseTest, JoiningATrustedNetworkWhileRunningPausesTheProxyThenTheListener)
{
    run();
    join("Cafe");
    EXPECT_EQ(proxy.texts(), (std::vector<std::string> {"stop", "start 7890 [localhost]"}));
    EXPECT_EQ(rootCalls, std::vector<std::string> {"[wifi] ssid=null"}) << "the root hears before the answer";

    join("Home");
    EXPECT_EQ(proxy.texts().back(), "stop") << "the system proxy is cleared at once";
    EXPECT_EQ(proxy.texts().size(), 3u);
    EXPECT_TRUE(kernel.empty());
    timers.advance(std::chrono::milliseconds(599));
    EXPECT_TRUE(kernel.empty());
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(kernel, std::vector<std::string> {"stopListener"});
    EXPECT_EQ(checkIpNum, 1);
    EXPECT_NE(std::find(logs.app.begin(), logs.app.end(), "info Wi-fi SSID: Home "), logs.app.end());
}

TEST_F(ConnectivityPauseTest, AReportWithoutWifiClearsTheSsidAtOnceAndEndsThePause)
{
    run();
    join("Home");
    timers.advance(Debouncer::kDefaultDuration);
    ASSERT_EQ(kernel, std::vector<std::string> {"stopListener"});
    const std::size_t sent = proxy.texts().size();

    service.report({ConnectivityResult::ethernet});
    EXPECT_EQ(ssid(), std::nullopt);
    EXPECT_EQ(wifi.queries.size(), 1u) << "no query without Wi-Fi";
    EXPECT_EQ(proxy.texts().size(), sent + 1);
    EXPECT_EQ(proxy.texts().back(), "start 7890 [localhost]");
    timers.advance(Debouncer::kDefaultDuration);
    EXPECT_EQ(kernel, (std::vector<std::string> {"stopListener", "startListener"}));
    EXPECT_EQ(checkIpNum, 2);
}

TEST_F(ConnectivityPauseTest, WhileStoppedNothingReachesTheKernel)
{
    join("Home");
    join("Cafe");
    timers.advance(std::chrono::seconds(5));
    EXPECT_TRUE(kernel.empty());
    EXPECT_EQ(checkIpNum, 0);
    EXPECT_EQ(proxy.texts(), std::vector<std::string> {"stop"})
        << "the proxy state stayed stopped throughout";
}

TEST_F(ConnectivityPauseTest, LeavingAndRejoiningWithinTheDelayActsOnceForTheLastState)
{
    run();
    join("Home");
    timers.advance(std::chrono::milliseconds(300));
    join("Cafe");
    timers.advance(std::chrono::milliseconds(300));
    join("Office");
    timers.advance(std::chrono::milliseconds(599));
    EXPECT_TRUE(kernel.empty());
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(kernel, std::vector<std::string> {"stopListener"});
    EXPECT_EQ(checkIpNum, 1);
}

TEST_F(ConnectivityPauseTest, AFailedQueryCountsAsNoNetworkSoAPauseEnds)
{
    run();
    join("Home");
    ASSERT_TRUE(container.read(suspendProvider));

    service.report({ConnectivityResult::wifi, ConnectivityResult::vpn});
    wifi.fail(1);
    EXPECT_EQ(ssid(), std::nullopt);
    EXPECT_FALSE(container.read(suspendProvider));
    EXPECT_NE(std::find(logs.app.begin(), logs.app.end(),
                  "warning Wi-fi SSID query failed: PlatformException(WLAN_ERROR, WlanOpenHandle failed)"),
        logs.app.end());
    EXPECT_EQ(logs.app.back(), "info Wi-fi SSID: null ");
}

TEST_F(ConnectivityPauseTest, AnAnswerToAnOlderReportNeverOverridesANewerOne)
{
    run();
    service.report({ConnectivityResult::wifi}); // joined "Home"; its answer is slow
    service.report({ConnectivityResult::wifi}); // moved on to "Cafe"
    wifi.answer(1, "Cafe");
    wifi.answer(0, "Home");
    EXPECT_EQ(ssid(), "Cafe");
    EXPECT_FALSE(container.read(suspendProvider));

    service.report({ConnectivityResult::wifi});
    service.report({ConnectivityResult::ethernet}); // left Wi-Fi before the name came
    wifi.answer(2, "Home");
    EXPECT_EQ(ssid(), std::nullopt);
    timers.advance(std::chrono::seconds(5));
    EXPECT_TRUE(kernel.empty()) << "no pause ever started";
}

} // namespace
} // namespace quenzit::test
