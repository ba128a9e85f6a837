/*
 * Drives a CoreAction through connecting to the kernel and initialising it, with no real process
 * or clock. Each test builds the action over a real CoreController whose kernel and lifecycle are
 * scripted, starts a task and, where time matters, moves the fake timers by hand. The action
 * reports back through callbacks that fill the fixture's statuses, diagnostics, log and refresh
 * count, which the tests compare in order. A preload answer has to be planted through makeAction
 * before connecting, since it decides how the connect ends.
 */
#include "kernel_test_support.h"

#include "common/time/completer.h"
#include "core/actions/core_action.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace quenzit {
namespace {

using namespace std::chrono_literals;

// Answers "getIsInit" and "initClash" at once, as the test says, and records what was sent.
struct ScriptedKernel final : CoreHandlerInterface {
    bool initialised = false;
    std::vector<std::pair<ActionMethod, Json>> sent;
    QCoro::Task<std::optional<ActionResult>> invokeGuarded(
        ActionMethod method, Json data, ReplyKind, std::optional<std::chrono::milliseconds>) override
    {
        sent.emplace_back(method, data);
        ActionResult result;
        result.method = method;
        result.id = "x";
        // Only getIsInit follows the flag, which picks the path initCore takes; every other method
        // is answered true.
        result.data = method == ActionMethod::getIsInit ? initialised : true;
        co_return result;
    }
    bool isConnected() const override { return true; }
};

class CoreActions : public ::testing::Test {
protected:
    void SetUp() override { test::ensureQtApp(); }

    CoreAction makeAction(std::function<QCoro::Task<std::string>()> preload)
    {
        // An empty function leaves the lifecycle's own answer in place, as the initCore tests do
        // by passing {}.
        if (preload)
            lifecycle.preloadAnswer = std::move(preload);
        // The callbacks capture the fixture, so the action must not outlive it. The constant 10
        // comes back as "version" in the initClash parameters.
        return CoreAction(CoreAction::Collaborators {controller, timers,
            [this](CoreStatus s) { statuses.push_back(s); }, [] { return std::int64_t(10); },
            [this]() -> QCoro::Task<> {
                ++groupRefreshes;
                co_return;
            },
            [this](std::string_view module, std::string_view message) {
                diagnostics.push_back(std::string(module) + ": " + std::string(message));
            },
            log.sink()});
    }

    QTemporaryDir dir;
    FakeClock clock;
    FakeTimerSource timers {clock};
    test::LogCapture log;
    ScriptedKernel kernel;
    AppPath paths {
        AppPath::Folders {dir.filePath(QStringLiteral("home")), dir.path(), dir.path(), dir.path()},
        [] { return std::string("1"); }};
    test::ScriptedLifecycle lifecycle;
    // Declared after the kernel, lifecycle, paths and log it is built from, because members are
    // constructed in declaration order.
    CoreController controller {kernel, lifecycle, paths, CoreController::kGeoAssetPrefix, log.sink()};
    std::vector<CoreStatus> statuses;
    std::vector<std::string> diagnostics;
    int groupRefreshes = 0;
};

TEST_F(CoreActions, ConnectingLastsAtLeast300MsWhenTheKernelIsQuick)
{
    CoreAction action = makeAction([]() -> QCoro::Task<std::string> { co_return std::string(); });
    auto connecting = test::startVoid(action.connectCore());
    EXPECT_EQ(statuses, std::vector<CoreStatus> {CoreStatus::connecting});
    // One millisecond short of the minimum: the kernel has answered, yet the connect is still
    // held; 299 + 1 = 300 lets it end.
    timers.advance(299ms);
    EXPECT_FALSE(connecting->done);
    timers.advance(1ms);
    ASSERT_TRUE(connecting->done);
    EXPECT_EQ(statuses, (std::vector<CoreStatus> {CoreStatus::connecting, CoreStatus::connected}));
    EXPECT_EQ(diagnostics, (std::vector<std::string> {"Core: connect start", "Core: connected"}));
}

TEST_F(CoreActions, ConnectedAsSoonAsASlowKernelIsUp)
{
    Completer<std::string> up;
    CoreAction action = makeAction([up]() { return up.future(); });
    auto connecting = test::startVoid(action.connectCore());
    // Far past the 300 ms minimum, so only the unanswered preload keeps the connect waiting.
    timers.advance(5000ms);
    EXPECT_FALSE(connecting->done);
    up.complete(std::string());
    // Done without another timer step: the minimum ran alongside the preload and is not added
    // after it.
    ASSERT_TRUE(connecting->done);
    EXPECT_EQ(statuses.back(), CoreStatus::connected);
}

TEST_F(CoreActions, KernelThatDidNotComeUpLeavesTheStatusDisconnected)
{
    // A non-empty preload string means failure, and its text ends up after "connect failed: ".
    CoreAction action
        = makeAction([]() -> QCoro::Task<std::string> { co_return std::string("Core did not connect"); });
    auto connecting = test::startVoid(action.connectCore());
    timers.advance(300ms);
    ASSERT_TRUE(connecting->done);
    EXPECT_EQ(statuses, (std::vector<CoreStatus> {CoreStatus::connecting, CoreStatus::disconnected}));
    EXPECT_EQ(diagnostics.back(), "Core: connect failed: Core did not connect");
}

TEST_F(CoreActions, StartErrorReachesTheCallerWithTheStatusDisconnected)
{
    CoreAction action = makeAction([]() -> QCoro::Task<std::string> {
        throw std::runtime_error("cannot run sc");
        // Never reached, but it makes the lambda a coroutine, so the exception travels in the task
        // instead of escaping from the call itself.
        co_return std::string();
    });
    auto connecting = test::startVoid(action.connectCore());
    timers.advance(300ms);
    ASSERT_TRUE(connecting->done);
    EXPECT_TRUE(connecting->error);
    EXPECT_EQ(statuses.back(), CoreStatus::disconnected);
}

TEST_F(CoreActions, InitialisesAFreshKernel)
{
    CoreAction action = makeAction({});
    auto initialising = test::startVoid(action.initCore());
    ASSERT_TRUE(initialising->done);
    ASSERT_FALSE(initialising->error);
    // The question whether the kernel is initialised goes first, and initClash second.
    ASSERT_EQ(kernel.sent.size(), 2u);
    EXPECT_EQ(kernel.sent[1].first, ActionMethod::initClash);
    // The parameters travel as JSON text inside a JSON string, hence the parse.
    const Json params = Json::parse(kernel.sent[1].second.get<std::string>());
    EXPECT_EQ(params["version"], 10);
    EXPECT_EQ(params["home-dir"], paths.homeDirPath().toStdString());
    // The test puts no such files in the home folder, so finding them shows that initialising did.
    for (const QString& file : CoreController::geoDataFiles())
        EXPECT_TRUE(QFile::exists(QDir(paths.homeDirPath()).filePath(file))) << file.toStdString();
    EXPECT_TRUE(log.contains(LogLevel::info, "init result: true"));
    EXPECT_EQ(
        diagnostics, (std::vector<std::string> {"Core: init start", "Core: init result=true version=10"}));
    EXPECT_EQ(groupRefreshes, 0);
}

TEST_F(CoreActions, InitialisedKernelOnlyRefreshesTheGroups)
{
    kernel.initialised = true;
    CoreAction action = makeAction({});
    auto initialising = test::startVoid(action.initCore());
    ASSERT_TRUE(initialising->done);
    // A kernel that says it is initialised is not sent initClash again.
    ASSERT_EQ(kernel.sent.size(), 1u);
    EXPECT_EQ(kernel.sent[0].first, ActionMethod::getIsInit);
    EXPECT_EQ(groupRefreshes, 1);
    EXPECT_EQ(diagnostics.back(), "Core: already init update groups");
}

} // namespace
} // namespace quenzit
