// Delay tests against a scripted kernel on fake time: batching, URL resolution, the running
// state, null, silence and unreadable replies.
#include "common/json/json_decode.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "common/time/sleep.h"
#include "core/kernel/core_controller.h"
#include "core/proxies/delay_test.h"
#include "kernel_test_support.h"
#include "models/kernel/delay_map.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kDefaultUrl = "https://default.test/204";

// Answers "asyncTestDelay" after `latency` with the proxy's scripted value (its latency by
// default), keeps silent until the call's own limit for a "silent" proxy, and sends text that is
// no delay for an "unreadable" one.
struct DelayKernel final : CoreHandlerInterface {
    struct Request {
        std::string name;
        std::string url;
        Clock::MonotonicTime at;
        std::size_t resultsBefore;
    };

    DelayKernel(FakeClock& clock, FakeTimerSource& timers)
        : clock(clock)
        , timers(timers)
    { }

    QCoro::Task<std::optional<ActionResult>> invokeGuarded(
        ActionMethod method, Json data, ReplyKind, std::optional<std::chrono::milliseconds> timeout) override
    {
        const Json request = decodeJson(data.get<std::string>());
        const std::string name = request.at("proxy-name").get<std::string>();
        const std::string url = request.at("test-url").get<std::string>();
        requests.push_back({name, url, clock.monotonicNow(), resultsNow ? resultsNow() : 0});
        const std::string script = scripts.count(name) ? scripts.at(name) : std::string();
        if (script == "silent") {
            co_await sleepFor(timers, timeout.value_or(180s));
            co_return std::nullopt;
        }
        co_await sleepFor(timers, latency);
        ActionResult result;
        result.method = method;
        result.id = "x";
        if (script == "unreadable") {
            result.data = "not a delay";
        } else {
            Json reply {
                {"name", name}, {"url", url}, {"value", script == "null" ? Json() : Json(latency.count())}};
            result.data = reply.dump();
        }
        co_return result;
    }
    bool isConnected() const override { return true; }

    FakeClock& clock;
    FakeTimerSource& timers;
    std::chrono::milliseconds latency {200};
    std::map<std::string, std::string> scripts;
    std::vector<Request> requests;
    std::function<std::size_t()> resultsNow;
};

Proxy proxyNamed(const std::string& name, const std::string& type = "Shadowsocks")
{
    return Proxy {name, type, std::nullopt};
}

class DelayTestTest : public testing::Test {
protected:
    void SetUp() override
    {
        kernel.resultsNow = [this] {
            std::size_t done = 0;
            for (const auto& [url, byName] : delays) {
                for (const auto& [name, value] : byName)
                    done += value && *value != 0 ? 1 : 0;
            }
            return done;
        };
        auto made = std::make_shared<DelayTestServices>();
        made->groups = [this] { return groups; };
        made->selectedMap = [this] { return selected; };
        made->realTestUrl = [](const std::optional<std::string>& url) {
            return url && url->find_first_not_of(' ') != std::string::npos ? *url : std::string(kDefaultUrl);
        };
        made->setDelay = [this](const Delay& delay) {
            delays[delay.url][delay.name] = delay.value;
            stored.push_back(delay);
        };
        made->getDelay = [this](std::string url, std::string name) {
            return controller.getDelay(std::move(url), std::move(name));
        };
        made->bumpSort = [this] { ++sortNum; };
        made->log = [this](const std::string& line) { logLines.push_back(line); };
        services = made;
    }

    // Runs the fake timers until the task is done (bounded).
    bool finish(const std::shared_ptr<Outcome<bool>>& outcome)
    {
        for (int i = 0; i < 1000 && !outcome->done; ++i) {
            QCoreApplication::processEvents();
            if (outcome->done)
                break;
            const auto next = timers.nextDueIn();
            if (next < 0ms)
                return outcome->done;
            timers.advance(next);
        }
        return outcome->done;
    }

    std::chrono::milliseconds elapsed(Clock::MonotonicTime at) const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(at - startedAt);
    }

    FakeClock clock;
    FakeTimerSource timers {clock};
    DelayKernel kernel {clock, timers};
    QTemporaryDir home;
    AppPath paths {
        AppPath::Folders {home.filePath(QStringLiteral("home")), home.path(), home.path(), home.path()},
        [] { return std::string("1"); }};
    ScriptedLifecycle lifecycle;
    LogCapture coreLog;
    CoreController controller {kernel, lifecycle, paths, CoreController::kGeoAssetPrefix, coreLog.sink()};

    std::vector<Group> groups;
    OrderedTextMap selected;
    std::map<std::string, std::map<std::string, std::optional<std::int64_t>>> delays;
    std::vector<Delay> stored;
    int sortNum = 0;
    std::vector<std::string> logLines;
    std::shared_ptr<const DelayTestServices> services;
    Clock::MonotonicTime startedAt = clock.monotonicNow();
};

TEST_F(DelayTestTest, RunsInBatchesOfAHundredEachAwaitedWhole)
{
    std::vector<Proxy> proxies;
    for (int i = 0; i < 250; ++i)
        proxies.push_back(proxyNamed("p" + std::to_string(i)));
    auto run = startVoid(delayTest(services, proxies, std::string("https://g.test")));
    // The first batch is under way at once: 100 cards show the running state.
    ASSERT_EQ(kernel.requests.size(), 100u);
    EXPECT_EQ(delays["https://g.test"].size(), 100u);
    EXPECT_EQ(delays["https://g.test"]["p99"], std::optional<std::int64_t>(0));
    ASSERT_TRUE(finish(run));
    ASSERT_EQ(kernel.requests.size(), 250u);
    for (std::size_t i = 0; i < kernel.requests.size(); ++i) {
        const auto batch = static_cast<int>(i / 100);
        EXPECT_EQ(elapsed(kernel.requests[i].at), batch * kernel.latency) << i;
        // The 101st starts only once all of the first 100 have their result.
        EXPECT_EQ(kernel.requests[i].resultsBefore, static_cast<std::size_t>(batch * 100)) << i;
    }
    EXPECT_EQ(delays["https://g.test"]["p249"], std::optional<std::int64_t>(200));
    EXPECT_EQ(sortNum, 1);
}

TEST_F(DelayTestTest, NoProxiesSendsNothingAndStillBumpsTheSortCounter)
{
    auto run = startVoid(delayTest(services, {}, std::nullopt));
    ASSERT_TRUE(finish(run));
    EXPECT_TRUE(kernel.requests.empty());
    EXPECT_EQ(sortNum, 1);
}

// A member that is a select group S measures S's current proxy X, under S's URL when it has one,
// else the tested group's, else the default; a blank URL counts as none.
TEST_F(DelayTestTest, NestedMembersResolveTheirProxyAndUrl)
{
    struct Case {
        std::optional<std::string> nestedUrl;
        std::optional<std::string> testedUrl;
        std::string expected;
    };
    const std::vector<Case> cases {
        {"https://s.test", "https://g.test", "https://s.test"},
        {std::nullopt, "https://g.test", "https://g.test"},
        {"  ", "https://g.test", "https://g.test"},
        {std::nullopt, std::nullopt, kDefaultUrl},
        {std::nullopt, "   ", kDefaultUrl},
    };
    for (const Case& each : cases) {
        kernel.requests.clear();
        stored.clear();
        groups = {Group {GroupType::Selector, {proxyNamed("X"), proxyNamed("Y")}, "X", std::nullopt,
            each.nestedUrl, "", "S"}};
        auto run = startVoid(proxyDelayTest(services, proxyNamed("S", "Selector"), each.testedUrl));
        ASSERT_TRUE(finish(run));
        ASSERT_EQ(kernel.requests.size(), 1u);
        EXPECT_EQ(kernel.requests[0].name, "X");
        EXPECT_EQ(kernel.requests[0].url, each.expected);
        // The running state and the result, both under the resolved name and URL.
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_EQ(stored[0], (Delay {"X", each.expected, 0}));
        EXPECT_EQ(stored[1], (Delay {"X", each.expected, 200}));
    }
}

// Null goes back to "never measured"; silence and an unreadable reply both end as -1 under the
// resolved name and URL, and the run completes.
TEST_F(DelayTestTest, NullSilenceAndUnreadableRepliesEachEndTheTest)
{
    kernel.scripts = {{"n", "null"}, {"s", "silent"}, {"u", "unreadable"}};
    auto run
        = startVoid(delayTest(services, {proxyNamed("n"), proxyNamed("s"), proxyNamed("u"), proxyNamed("ok")},
            std::string("https://g.test")));
    timers.advance(200ms);
    EXPECT_EQ(delays["https://g.test"]["n"], std::nullopt);
    EXPECT_EQ(delays["https://g.test"]["u"], std::optional<std::int64_t>(-1));
    EXPECT_EQ(delays["https://g.test"]["ok"], std::optional<std::int64_t>(200));
    EXPECT_EQ(delays["https://g.test"]["s"], std::optional<std::int64_t>(0));
    EXPECT_FALSE(run->done);
    ASSERT_TRUE(finish(run));
    EXPECT_EQ(elapsed(clock.monotonicNow()), 6000ms);
    EXPECT_EQ(delays["https://g.test"]["s"], std::optional<std::int64_t>(-1));
    EXPECT_EQ(sortNum, 1);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("delay test of u"), std::string::npos);
}

TEST_F(DelayTestTest, AProxyResolvingToAnEmptyNameIsSkipped)
{
    // A group with no selection resolves to its own name; an empty card name stays empty.
    auto run = startVoid(delayTest(services, {proxyNamed("")}, std::nullopt));
    ASSERT_TRUE(finish(run));
    EXPECT_TRUE(kernel.requests.empty());
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(sortNum, 1);
}

} // namespace
} // namespace quenzit::test
