// Delay tests end to end: the app's delay test over the real pipe to the stand-in kernel, which
// measures on the timetable the test sets (latency, concurrency limit, per-proxy values).
#include "core/proxies/delay_test.h"
#include "models/kernel/delay_map.h"
#include "stand_in_fixture.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

class DelayStandInTest : public StandInKernel {
protected:
    void SetUp() override
    {
        StandInKernel::SetUp();
        auto made = std::make_shared<DelayTestServices>();
        made->groups = [] { return std::vector<Group> {}; };
        made->selectedMap = [] { return OrderedTextMap {}; };
        made->realTestUrl
            = [](const std::optional<std::string>& url) { return url.value_or("https://d.test"); };
        made->setDelay = [this](const Delay& delay) {
            if (delay.value != std::optional<std::int64_t>(0))
                results.push_back(delay);
        };
        made->getDelay = [this](std::string url, std::string name) {
            return controller->getDelay(std::move(url), std::move(name));
        };
        made->bumpSort = [this] { ++sortNum; };
        made->log = [](const std::string&) {};
        services = made;
    }

    std::vector<Proxy> named(const std::vector<std::string>& names)
    {
        std::vector<Proxy> out;
        for (const auto& name : names)
            out.push_back(Proxy {name, "Shadowsocks", std::nullopt});
        return out;
    }

    std::vector<Delay> results;
    int sortNum = 0;
    std::shared_ptr<const DelayTestServices> services;
};

// One at a time, results come in request order whatever each one's time; per-proxy values, the
// fixed latency, a failure and null all reach the cards; a silent proxy ends at the app's limit.
TEST_F(DelayStandInTest, TheKernelsTimetableReachesTheCards)
{
    startService();
    startKernel({{"asyncTestDelay",
        {{"latencyMs", 30}, {"limit", 1},
            {"values", {{"slow", 150}, {"down", -1}, {"blank", nullptr}, {"mute", "silent"}}}}}});
    ASSERT_TRUE(waitConnected());
    auto run = startVoid(delayTest(
        services, named({"slow", "quick", "down", "blank", "mute"}), std::string("https://g.test")));
    ASSERT_TRUE(pump([&] { return results.size() == 4; }));
    const std::vector<Delay> expected {{"slow", "https://g.test", 150}, {"quick", "https://g.test", 30},
        {"down", "https://g.test", -1}, {"blank", "https://g.test", std::nullopt}};
    EXPECT_EQ(results, expected);
    EXPECT_FALSE(run->done);
    timers.advance(6s);
    ASSERT_TRUE(pump([&] { return run->done; }));
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[4], (Delay {"mute", "https://g.test", -1}));
    EXPECT_EQ(sortNum, 1);
}

// Without a limit every test runs at once: the short one answers first.
TEST_F(DelayStandInTest, WithoutALimitTestsRunSideBySide)
{
    startService();
    startKernel({{"asyncTestDelay", {{"latencyMs", 400}, {"values", {{"quick", 5}}}}}});
    ASSERT_TRUE(waitConnected());
    auto run = startVoid(delayTest(services, named({"slow", "quick"}), std::nullopt));
    ASSERT_TRUE(pump([&] { return run->done; }));
    const std::vector<Delay> expected {{"quick", "https://d.test", 5}, {"slow", "https://d.test", 400}};
    EXPECT_EQ(results, expected);
}

} // namespace
} // namespace quenzit::test
