// The proxy-group actions against a scripted kernel, on fake time and a real database.
#include "lists_fixture.h"

#include "common/json/json_decode.h"
#include "common/log/common_print.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "core/actions/action_services.h"
#include "core/actions/proxies_action.h"
#include "core/kernel/core_controller.h"
#include "database/profiles_dao.h"
#include "kernel_test_support.h"
#include "providers/busy_holders.h"
#include "providers/kernel_state_holders.h"
#include "providers/network_holders.h"
#include "providers/profiles_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

// Answers every request at once from a table and records what was sent, and when.
struct TimedScriptedKernel final : CoreHandlerInterface {
    struct Sent {
        ActionMethod method;
        Json data;
        Clock::MonotonicTime at;
    };
    explicit TimedScriptedKernel(FakeClock& clock)
        : clock(clock)
    { }
    QCoro::Task<std::optional<ActionResult>> invokeGuarded(
        ActionMethod method, Json data, ReplyKind, std::optional<std::chrono::milliseconds>) override
    {
        sent.push_back({method, data, clock.monotonicNow()});
        ActionResult result;
        result.method = method;
        result.id = "x";
        auto answer = answers.find(method);
        result.data = answer != answers.end() ? answer->second : Json(true);
        co_return result;
    }
    bool isConnected() const override { return connected; }

    std::vector<ActionMethod> methods() const
    {
        std::vector<ActionMethod> out;
        for (const auto& each : sent)
            out.push_back(each.method);
        return out;
    }

    FakeClock& clock;
    std::map<ActionMethod, Json> answers;
    std::vector<Sent> sent;
    bool connected = true;
};

class ProxiesActionTest : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        StateServices services;
        services.clock = &clock;
        services.timers = &timers;
        container = std::make_unique<ProviderContainer>(
            std::vector<Override> {databaseProvider.overrideWithValue(database.get()),
                stateServicesProvider.overrideWithValue(services),
                actionServicesProvider.overrideWithValue(ActionServices {&controller})},
            loop.post());
        // Settings holders stay alive in the app: the state manager watches them.
        settingsSubscriptions.push_back(
            container->listen(appSettingProvider, [](const auto*, const auto&) {}));
        settingsSubscriptions.push_back(
            container->listen(currentProfileIdProvider, [](const auto*, const auto&) {}));
        commonPrint().attachLogList([this](Log line) { appLog.push_back(line.payload); });
    }
    void TearDown() override
    {
        // A case may leave work of the action running: a debounced group refresh, or its retry
        // waiting on the fake timers. It runs to its end here, while the fixture it uses lives;
        // left pending it would resume in a later case after this one's timers and controller
        // were freed.
        EXPECT_TRUE(runLeftoverWork()) << "the action's work did not end";
        commonPrint().detachLogList();
        ListsTest::TearDown();
    }

    // Runs the group-building workers, the event loop and the fake timers until a few rounds in a
    // row find none of them with anything to do.
    bool runLeftoverWork()
    {
        int idleRounds = 0;
        for (int round = 0; round < 1000; ++round) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            loop.run();
            if (timers.pendingCount() > 0) {
                timers.advance(std::max(timers.nextDueIn(), 0ms));
                idleRounds = 0;
            } else if (++idleRounds == 3) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<ProxiesAction> action() { return notifier(proxiesActionProvider); }
    std::vector<Group> groups() { return read(groupsProvider).get(); }
    bool logged(const std::string& text) const
    {
        for (const auto& line : appLog) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // A current profile, stored and loaded.
    void withCurrentProfile(Profile profile)
    {
        testkit::awaitTask(database->profilesDao().putAll({profile}));
        profilesSubscription = container->listen(profilesProvider, [](const auto*, const auto&) {});
        ASSERT_TRUE(waitUntil([&] { return read(profilesProvider)->size() == 1; }));
        notifier(currentProfileIdProvider)->update([&](auto) {
            return std::optional<std::int64_t>(profile.id);
        });
    }

    FakeClock clock;
    FakeTimerSource timers {clock};
    TimedScriptedKernel kernel {clock};
    QTemporaryDir home;
    AppPath paths {
        AppPath::Folders {home.filePath(QStringLiteral("home")), home.path(), home.path(), home.path()},
        [] { return std::string("1"); }};
    ScriptedLifecycle lifecycle;
    LogCapture coreLog;
    CoreController controller {kernel, lifecycle, paths, CoreController::kGeoAssetPrefix, coreLog.sink()};
    std::vector<std::string> appLog;
    Subscription profilesSubscription;
    std::vector<Subscription> settingsSubscriptions;
};

// Runs the event loop, the group-building workers and the fake timers (to the next one due)
// until the task is done.
template <class T> bool finish(FakeTimerSource& timers, const std::shared_ptr<Outcome<T>>& outcome)
{
    for (int i = 0; i < 500 && !outcome->done; ++i) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        if (outcome->done)
            break;
        if (const auto next = timers.nextDueIn(); next >= 0ms)
            timers.advance(next);
        else
            QThread::msleep(1);
    }
    return outcome->done;
}

TEST_F(ProxiesActionTest, NoProxiesAsksThreeTimes200MsApartThenStoresNothing)
{
    kernel.answers[ActionMethod::getProxies] = Json::object();
    auto running = startVoid(action()->updateGroups());
    ASSERT_TRUE(finish(timers, running));
    ASSERT_EQ(kernel.sent.size(), 3u);
    EXPECT_EQ(kernel.sent[1].at - kernel.sent[0].at, 200ms);
    EXPECT_EQ(kernel.sent[2].at - kernel.sent[1].at, 200ms);
    EXPECT_TRUE(groups().empty());
    EXPECT_TRUE(logged("updateGroups"));
}

// A kernel that has gone answers nothing, however often it is asked: one request, no retry left
// to run on past the app's exit.
TEST_F(ProxiesActionTest, NoKernelConnectedAsksOnce)
{
    kernel.connected = false;
    kernel.answers[ActionMethod::getProxies] = Json::object();
    auto running = startVoid(action()->updateGroups());
    ASSERT_TRUE(finish(timers, running));
    EXPECT_EQ(kernel.methods(), std::vector<ActionMethod> {ActionMethod::getProxies});
    EXPECT_TRUE(groups().empty());
}

TEST_F(ProxiesActionTest, UnreadableGroupLogsTheErrorAndStoresAnEmptyList)
{
    // "now" must be a text.
    kernel.answers[ActionMethod::getProxies] = Json::parse(R"({"proxies": {
        "G": {"name": "G", "type": "Selector", "all": [], "now": 5}}, "all": ["G"]})");
    auto running = startVoid(action()->updateGroups());
    ASSERT_TRUE(finish(timers, running));
    EXPECT_TRUE(logged("updateGroups error: "));
    EXPECT_TRUE(groups().empty());
}

TEST_F(ProxiesActionTest, ChangeProxySendsThePairThenCloseOrResetThenOneIpCheck)
{
    for (const bool close : {true, false}) {
        kernel.sent.clear();
        notifier(appSettingProvider)->update([&](AppSettingProps props) {
            props.closeConnections = close;
            return props;
        });
        const int before = read(checkIpNumProvider);
        auto running = startVoid(action()->changeProxy("G", ""));
        ASSERT_TRUE(finish(timers, running));
        ASSERT_EQ(kernel.methods(),
            (std::vector<ActionMethod> {ActionMethod::changeProxy,
                close ? ActionMethod::closeConnections : ActionMethod::resetConnections}));
        // The empty name goes as it is: it releases a pinned proxy.
        EXPECT_EQ(decodeJson(kernel.sent[0].data.get<std::string>()),
            Json::parse(R"({"group-name": "G", "proxy-name": ""})"));
        EXPECT_EQ(read(checkIpNumProvider), before + 1);
    }
}

// Changes in two groups within the delay both reach the kernel; a second change in one group
// replaces the first. Each is followed by a group refresh 600 ms later.
TEST_F(ProxiesActionTest, DebouncedChangesAreKeyedByGroup)
{
    action()->changeProxyDebounce("A", "a1");
    timers.advance(100ms);
    action()->changeProxyDebounce("B", "b1");
    timers.advance(100ms);
    action()->changeProxyDebounce("A", "a2");
    timers.advance(600ms);
    std::vector<std::string> pairs;
    for (const auto& each : kernel.sent) {
        if (each.method == ActionMethod::changeProxy) {
            const Json params = decodeJson(each.data.get<std::string>());
            pairs.push_back(
                params["group-name"].get<std::string>() + "=" + params["proxy-name"].get<std::string>());
        }
    }
    EXPECT_EQ(pairs, (std::vector<std::string> {"B=b1", "A=a2"}));
    const auto refreshes = [&] {
        return std::count_if(kernel.sent.begin(), kernel.sent.end(),
            [](const auto& each) { return each.method == ActionMethod::getProxies; });
    };
    EXPECT_EQ(refreshes(), 0);
    kernel.answers[ActionMethod::getProxies] = Json::object();
    timers.advance(600ms);
    EXPECT_GE(refreshes(), 1);
}

TEST_F(ProxiesActionTest, FailedProviderUpdateReturnsTheTextKeepsTheListAndClearsTheFlag)
{
    ExternalProvider provider;
    provider.name = "p";
    notifier(providersProvider)->update([&](auto) {
        return Shared<std::vector<ExternalProvider>>({provider});
    });
    notifier(isUpdatingProvider(updatingKey(provider)))->update([](bool) { return true; });
    auto flag = container->listen(isUpdatingProvider(updatingKey(provider)), [](const auto*, const auto&) {});
    kernel.answers[ActionMethod::updateExternalProvider] = "download failed";

    auto running = start(action()->updateProvider(provider));
    ASSERT_TRUE(finish(timers, running));
    EXPECT_EQ(*running->value, "download failed");
    EXPECT_EQ(read(providersProvider).get(), std::vector<ExternalProvider> {provider});
    EXPECT_FALSE(read(isUpdatingProvider(updatingKey(provider))));
    EXPECT_EQ(kernel.methods(), std::vector<ActionMethod> {ActionMethod::updateExternalProvider});

    // Updated, but the kernel's account of the provider cannot be read: the error reaches the
    // caller and the flag is cleared all the same.
    notifier(isUpdatingProvider(updatingKey(provider)))->update([](bool) { return true; });
    kernel.answers[ActionMethod::updateExternalProvider] = "";
    kernel.answers[ActionMethod::getExternalProvider] = "{not json";
    auto failing = start(action()->updateProvider(provider));
    ASSERT_TRUE(finish(timers, failing));
    EXPECT_TRUE(failing->error);
    EXPECT_FALSE(read(isUpdatingProvider(updatingKey(provider))));
}

// The current name writes nothing; an equal unfolded set still writes (a refused write shows it).
TEST_F(ProxiesActionTest, CurrentGroupNameSkipsEqualWritesUnfoldSetDoesNot)
{
    Profile profile = Profile::normal("P", "https://sub.test/1");
    profile.id = 1;
    profile.currentGroupName = "G";
    profile.unfoldSet = {"G"};
    withCurrentProfile(profile);
    refuseWrites("profiles");

    action()->updateCurrentGroupName("G");
    settle();
    EXPECT_TRUE(uncaught.empty());

    action()->updateCurrentUnfoldSet({"G"});
    ASSERT_TRUE(waitUntil([&] { return !uncaught.empty(); })) << "no write was issued";
}

} // namespace
} // namespace quenzit::test
