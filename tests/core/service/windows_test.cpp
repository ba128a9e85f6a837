/*
 * Tests how Windows and System find, install and judge the helper service. Queries go to an
 * external program steered by a state file, while pings, launches and the pauses between checks
 * are scripted inside the process. A test first sets the state, the ping answer and the shell,
 * then passes a task to run(), which pumps the event loop and moves the fake clock. The result is
 * then compared with the launches, queries and time used.
 */
#include "common/time/fake_timer_source.h"
#include "core/shell/system.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace quenzit {
namespace {

// Answers "/ping" as the test says.
struct ScriptedHelper final : HelperServiceClient {
    // Called again at each ping, so a test can make the answer depend on what has happened so far,
    // as Installation does with its count of checks.
    std::function<bool()> healthy = [] { return false; };
    QCoro::Task<bool> pingHelper() override { co_return healthy(); }
    QCoro::Task<bool> startCoreByHelper(QString) override { co_return false; }
    QCoro::Task<bool> stopCoreByHelper() override { co_return true; }
};

// Member order matters: shell, helper, timers and paths are declared before windows and system, so
// they are destroyed after the objects built on them.
class WindowsHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUENZIT_SC_STATE"), dir.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("QUENZIT_SC_LOG"), dir.filePath(QStringLiteral("queries")));
        query = std::make_unique<ProcessServiceQuery>(
            qtTimerSource(), QStringLiteral(QUENZIT_TEST_SC_PATH), env);
        makeWindows();
    }
    // Also needed after query has been replaced, since Windows is built on it. System holds the
    // raw pointer to Windows, so the two are rebuilt together.
    void makeWindows()
    {
        windows = std::make_unique<Windows>(Windows::Collaborators {shell, *query, helper, timers, paths,
            [this](LogLevel level, const std::string& text) { log.emplace_back(level, text); }});
        system = std::make_unique<System>(windows.get());
    }
    // The file is closed, and so flushed, when this returns; Truncate lets an empty state erase
    // the one before.
    void setState(const char* state)
    {
        QFile file(dir.filePath(QStringLiteral("state")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(state);
    }
    // A log that cannot be opened, as before the first query, counts as 0.
    int queries() const
    {
        QFile file(dir.filePath(QStringLiteral("queries")));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }
    std::chrono::milliseconds fakeElapsed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonicNow() - startedAt);
    }

    // Runs the event loop, moving the hand-driven clock to the next timer whenever nothing else
    // is happening, until the task ends.
    template <typename T> T run(QCoro::Task<T> task)
    {
        std::optional<T> result;
        std::exception_ptr error;
        bool done = false;
        // The lambda must stay alive in a local while the coroutine runs, because the coroutine
        // reaches result, error and done through the closure's captures.
        auto runner = [&]() -> QCoro::Task<> {
            try {
                result = co_await std::move(task);
            } catch (...) {
                // Kept and rethrown after the loop, so that EXPECT_THROW around run() sees the
                // task's own exception.
                error = std::current_exception();
            }
            done = true;
        };
        auto running = runner();
        // Real time, not the fake clock: it bounds a hung task at ten seconds, while the
        // hand-driven pauses use up almost none of it.
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done && elapsed.elapsed() < 10000) {
            // Only the installation's pauses use these timers, and no query runs during a pause.
            if (timers.pendingCount() > 0)
                timers.advance(timers.nextDueIn());
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        EXPECT_TRUE(done);
        if (error)
            std::rethrow_exception(error);
        return *result;
    }

    QTemporaryDir dir;
    FakeClock clock;
    FakeTimerSource timers {clock};
    Clock::MonotonicTime startedAt = clock.monotonicNow();
    StandInWindowsShell shell;
    ScriptedHelper helper;
    AppPath paths {AppPath::Folders {QStringLiteral("/h"), QStringLiteral("/t"), QStringLiteral("/d"),
                       QStringLiteral("/opt/Quenzit App")},
        [] { return std::string("1"); }};
    std::unique_ptr<ProcessServiceQuery> query;
    std::unique_ptr<Windows> windows;
    std::unique_ptr<System> system;
    std::vector<std::pair<LogLevel, std::string>> log;
};

struct StatusCase {
    const char* name;
    const char* state;
    bool pings;
    WindowsHelperServiceStatus expected;
};
void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class ServiceStatus : public WindowsHelpers, public ::testing::WithParamInterface<StatusCase> { };

TEST_P(ServiceStatus, JoinsTheQueryAndTheHealthCheck)
{
    setState(GetParam().state);
    const bool pings = GetParam().pings;
    helper.healthy = [pings] { return pings; };
    EXPECT_EQ(run(windows->checkService()), GetParam().expected);
    // The shell is not elevated here, so only a running, healthy service gives admin rights;
    // presence is not enough.
    EXPECT_EQ(run(system->checkIsAdmin()), GetParam().expected == WindowsHelperServiceStatus::running);
}

// The first two cases ping successfully to show that a healthy reply cannot make up for a service
// that is missing or stopped.
INSTANTIATE_TEST_SUITE_P(Cases, ServiceStatus,
    ::testing::Values(StatusCase {"NotInstalled", "", true, WindowsHelperServiceStatus::none},
        StatusCase {"Stopped", "stopped", true, WindowsHelperServiceStatus::presence},
        StatusCase {"RunningOtherDigest", "running", false, WindowsHelperServiceStatus::presence},
        StatusCase {"RunningHealthy", "running", true, WindowsHelperServiceStatus::running}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsHelpers, ElevatedAppIsAdminWithoutAskingTheServiceManager)
{
    // This path names no program, so a query would fail; the elevated checks below pass because
    // they make none.
    query
        = std::make_unique<ProcessServiceQuery>(qtTimerSource(), dir.filePath(QStringLiteral("no-such-sc")));
    makeWindows();
    shell.elevated = true;
    EXPECT_TRUE(run(system->checkIsAdmin()));
    EXPECT_EQ(run(system->authorizeCore()), AuthorizeCode::none);
    EXPECT_TRUE(shell.launches.empty());
    // Not elevated, the same missing program is an error for the caller.
    shell.elevated = false;
    // checkIsAdmin lets the query error through, while authorizeCore turns the same failure into a
    // code.
    EXPECT_THROW(run(system->checkIsAdmin()), ServiceQueryError);
    EXPECT_EQ(run(system->authorizeCore()), AuthorizeCode::error);
}

TEST_F(WindowsHelpers, NoWindowsNoRights)
{
    System none(nullptr);
    EXPECT_FALSE(run(none.checkIsAdmin()));
    EXPECT_EQ(run(none.authorizeCore()), AuthorizeCode::error);
}

TEST_F(WindowsHelpers, RunningServiceNeedsNoInstallation)
{
    setState("running");
    helper.healthy = [] { return true; };
    EXPECT_TRUE(run(windows->registerService()));
    // The answer is none rather than success, which the installation cases expect when the service
    // had to be installed first.
    EXPECT_EQ(run(system->authorizeCore()), AuthorizeCode::none);
    EXPECT_TRUE(shell.launches.empty());
}

struct InstallCase {
    const char* name;
    const char* state; // before the launch; the health check fails until the launch
    std::intptr_t launchResult;
    int runningFromCheck; // the check after the launch that first sees the service healthy; 0: never
    AuthorizeCode expected;
    int checks; // checks after the launch
    int waitedMs; // hand-driven time the installation took
};
void PrintTo(const InstallCase& c, std::ostream* os)
{
    *os << c.name;
}

class Installation : public WindowsHelpers, public ::testing::WithParamInterface<InstallCase> { };

TEST_P(Installation, LaunchesOnceThenChecksUpToFiveTimes)
{
    const InstallCase& c = GetParam();
    setState(c.state);
    // The elevated command line leaves the service running; its health check passes from the
    // chosen check on.
    shell.runasResult = c.launchResult;
    shell.onLaunch = [this](const QString&, const QString&) { setState("running"); };
    int checksAfterLaunch = 0;
    // Pings before the launch fail and are not counted, so 1 in runningFromCheck means the first
    // check after it. With 5, checks one to four answer false and the fifth true.
    helper.healthy = [&] {
        if (shell.launches.empty())
            return false;
        ++checksAfterLaunch;
        return c.runningFromCheck > 0 && checksAfterLaunch >= c.runningFromCheck;
    };
    // The registration itself makes the second query before the launch. FifthCheck thus expects 2
    // + 5 = 7 lines in the query log.
    const int expectedQueries = 2 + c.checks; // authorizeCore asks once before registering

    startedAt = clock.monotonicNow();
    EXPECT_EQ(run(system->authorizeCore()), c.expected);
    EXPECT_EQ(queries(), expectedQueries);
    EXPECT_EQ(fakeElapsed().count(), c.waitedMs);

    ASSERT_EQ(shell.launches.size(), 1u);
    EXPECT_EQ(shell.launches[0].first, "cmd.exe");
    const QString helperPath = QStringLiteral("/opt/Quenzit App/quenzitHelperService");
    // A non-empty state with failing pings is read as presence, so the old service is killed and
    // deleted first; an empty state means none and goes straight to sc create.
    const QString expected
        = QString::fromStdString(!std::string(c.state).empty()
                  ? "/c taskkill /F /IM quenzitHelperService.exe & sc delete quenzitHelperService & "
                  : "/c ")
        + QStringLiteral("sc create quenzitHelperService binPath= \"\\\"") + helperPath
        + QStringLiteral("\\\"\" start= auto && sc start quenzitHelperService");
    EXPECT_EQ(shell.launches[0].second.toStdString(), expected.toStdString());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(),
        (std::pair<LogLevel, std::string> {LogLevel::warning,
            "windows runas: cmd.exe " + expected.toStdString()
                + " resultCode:" + std::to_string(c.launchResult)}));
}

// A single check ends at 300 ms and the four further ones add 4000 ms, hence 4300 for five. A
// result of 32 is still a refusal, so DeclinedAtTheBoundary ends in an error although its only
// check finds the service healthy.
INSTANTIATE_TEST_SUITE_P(Cases, Installation,
    ::testing::Values(InstallCase {"FirstCheck", "", 42, 1, AuthorizeCode::success, 1, 300},
        InstallCase {"StoppedServiceReinstalled", "stopped", 42, 1, AuthorizeCode::success, 1, 300},
        InstallCase {"FifthCheck", "", 42, 5, AuthorizeCode::success, 5, 4300},
        InstallCase {"NeverHealthy", "stopped", 42, 0, AuthorizeCode::error, 5, 4300},
        // Declined prompt: checked all the same, and an error even if the service runs.
        InstallCase {"Declined", "", 5, 0, AuthorizeCode::error, 5, 4300},
        InstallCase {"DeclinedAtTheBoundary", "running", 32, 1, AuthorizeCode::error, 1, 300}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quenzit
