/*
 * Drives the start-up gate of the app through its screens with every outside service replaced by
 * fixture state, and checks the screen, the texts and the diagnostic lines. The fixture's lambdas
 * read its fields when the gate calls them, so a test sets fields first, then calls start() and
 * settle(), then looks at the result. Three latches can hold the log cleanup, the login check or
 * the import half-way, which makes the states between two steps visible. A latch must be closed
 * before the step that should stop at it, and released before settle() can bring that step to its
 * end.
 */
#include "accel/gate/accel_gate_controller.h"

#include "common/time/await_blocking.h"

#include <QCoreApplication>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace quenzit {
namespace {

using Screen = AccelGateController::Screen;
using Line = std::tuple<std::string, std::string, std::string>; // module, level, text

// Holds a step until the test lets it go.
class GateLatch : public QObject {
    Q_OBJECT

public:
    QCoro::Task<> wait()
    {
        // An open latch lets the caller pass without suspending, so steps run straight through
        // unless a test closed the latch beforehand.
        if (!open_)
            co_await qCoro(this, &GateLatch::released);
    }
    void release()
    {
        // Set before the signal goes out, so that a wait() starting during or after the signal
        // passes instead of waiting for a second one.
        open_ = true;
        emit released();
    }

signals:
    void released();

private:
    // Starts open, so that tests which don't care about a step need not touch its latch.
    bool open_ = true;

public:
    void close() { open_ = false; }
};

// The diagnostic log with its session rule: a new run empties the lines.
class RecordingGateLog final : public GateDiagnostics {
public:
    void startSession() override
    {
        ++sessions;
        // The log outlives the gates a test builds one after another; emptying it here is what
        // lets a test compare the lines of one run alone.
        lines.clear();
    }
    QCoro::Task<> cleanup() override
    {
        // Thrown inside a coroutine, so the exception is kept in the task and reaches the gate
        // when it awaits the cleanup.
        if (cleanupFails)
            throw std::runtime_error("disk gone");
        co_await cleanupLatch.wait();
    }
    void info(std::string_view m, std::string_view t) override { lines.emplace_back(m, "info", t); }
    void warning(std::string_view m, std::string_view t) override { lines.emplace_back(m, "warning", t); }
    void error(std::string_view m, std::string_view t) override { lines.emplace_back(m, "error", t); }
    QCoro::Task<std::optional<QString>> exportEncrypted() override
    {
        // The error wins over the path. With neither set the result is an empty optional, which
        // stands for a cancelled export.
        if (exportError)
            throw std::runtime_error(*exportError);
        co_return exportPath;
    }

    std::vector<Line> lines;
    int sessions = 0;
    bool cleanupFails = false;
    GateLatch cleanupLatch;
    std::optional<QString> exportPath;
    std::optional<std::string> exportError;
};

ApiResponse gateReply(std::optional<int> status, bool success, std::string message = {})
{
    ApiResponse reply;
    reply.success = success;
    reply.statusCode = status;
    // An empty text leaves the message unset, so a caller that reads it without a check must have
    // passed one.
    if (!message.empty())
        reply.message = message;
    return reply;
}

class AccelGateTest : public ::testing::Test {
protected:
    AccelGateTest()
    {
        services.diagnostics = &log;
        services.launcher = &launcher;
        services.fetchConfig = [this]() -> QCoro::Task<bool> { co_return configured; };
        services.checkForUpdate = [this](std::string_view version) {
            checkedVersion = std::string(version);
            return update;
        };
        // `stored` plays the login on disk and `held` the one in memory. Loading copies the first
        // to the second, and isLoggedIn sees only the copy.
        services.loadAuthFromLocal = [this] { held = stored; };
        services.isLoggedIn = [this] { return held; };
        // Clears both flags, so a test can tell this service call from a gate that merely changes
        // its screen: only here does `stored` become false.
        services.logout = [this] {
            held = false;
            stored = false;
        };
        services.checkLogin = [this]() -> QCoro::Task<ApiResponse> {
            ++checks;
            co_await checkLatch.wait();
            co_return loginReply;
        };
        services.importSubscription = [this]() -> QCoro::Task<bool> {
            ++imports;
            co_await importLatch.wait();
            // The import reports failure in every test, so reaching the home screen never depends
            // on its success.
            co_return false;
        };
        services.package = [] { return GatePackage {"1.2.0", "42"}; };
    }

    AccelGateController& gate()
    {
        // Built on first use. A table-driven test calls gate_.reset() at the top of each case, and
        // the next gate() then gives it a fresh controller over the same services.
        if (!gate_)
            gate_ = std::make_unique<AccelGateController>(services);
        return *gate_;
    }
    // Handles the events that are pending now and does not wait for later ones, so a step behind a
    // closed latch stays where it is.
    void settle() { QCoreApplication::processEvents(); }

    RecordingGateLog log;
    RecordingUrlLauncher launcher;
    GateServices services;
    bool configured = true;
    std::optional<UpdateCheckResult> update;
    std::string checkedVersion;
    bool stored = false;
    bool held = false;
    ApiResponse loginReply = gateReply(200, true);
    int checks = 0;
    int imports = 0;
    GateLatch checkLatch;
    GateLatch importLatch;
    // Declared last and therefore destroyed first, while the log, the launcher and the latches it
    // works with still exist.
    std::unique_ptr<AccelGateController> gate_;
};

TEST_F(AccelGateTest, StartsAtLoadingAndWritesTheLinesOfEachStart)
{
    struct Case {
        const char* name;
        bool stored;
        Screen screen;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases {
        {"stored login", true, Screen::child,
            {{"Startup", "info", "app init start"}, {"Splash", "info", "parallel init start"},
                {"Splash", "info", "oss config load success"},
                {"Startup", "info", "appVersion=1.2.0 build=42"}, {"Auth", "info", "local auth exists"},
                {"Splash", "info", "enter home with local auth"}, {"Splash", "info", "background sync start"},
                {"Splash", "info", "background subscribe sync start"},
                {"Splash", "info", "background sync success"}}},
        {"no login", false, Screen::signIn,
            {{"Startup", "info", "app init start"}, {"Splash", "info", "parallel init start"},
                {"Splash", "info", "oss config load success"},
                {"Startup", "info", "appVersion=1.2.0 build=42"}, {"Auth", "info", "local auth missing"},
                {"Splash", "info", "enter login"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gate_.reset();
        stored = c.stored;
        imports = 0;
        // Checked before start(): a gate that has just been built already shows the loading
        // screen.
        EXPECT_EQ(gate().screen(), Screen::loading);
        EXPECT_EQ(gate().statusText(), QString::fromUtf8("正在加载..."));
        gate().start();
        settle();
        EXPECT_EQ(gate().screen(), c.screen);
        // Compares the whole list, so both the order and the absence of further lines count. With
        // a stored login the home line comes before the background sync lines.
        EXPECT_EQ(log.lines, c.lines);
        EXPECT_EQ(checkedVersion, "1.2.0");
        // Only the start with a stored login passes the login check and goes on to import; the
        // other one stops at the sign-in.
        EXPECT_EQ(imports, c.stored ? 1 : 0);
    }
}

TEST_F(AccelGateTest, NoConfigurationShowsTheErrorAndReloadStartsANewRun)
{
    configured = false;
    gate().start();
    settle();
    EXPECT_EQ(gate().screen(), Screen::error);
    EXPECT_EQ(gate().errorText(), QString::fromUtf8("无法加载应用配置，请检查网络连接"));
    EXPECT_EQ(log.lines.back(), Line("Splash", "error", "oss config load failed"));

    configured = true;
    // Holds the second run inside its cleanup. Without this the run could go further and write
    // lines before the checks below see the empty log.
    log.cleanupLatch.close();
    gate().reload();
    EXPECT_EQ(gate().screen(), Screen::loading);
    EXPECT_TRUE(log.lines.empty()) << "the failed run's lines are gone";
    // One session from start() and one from reload(), counted before any events are processed.
    EXPECT_EQ(log.sessions, 2) << "a new run begins at once";
    log.cleanupLatch.release();
    settle();
    EXPECT_EQ(gate().screen(), Screen::signIn);
    EXPECT_EQ(gate().statusText(), QString::fromUtf8("正在初始化..."));
    EXPECT_EQ(log.lines.front(), Line("Startup", "info", "app init start"));
}

TEST_F(AccelGateTest, AFailingStepShowsItsText)
{
    log.cleanupFails = true;
    gate().start();
    settle();
    EXPECT_EQ(gate().screen(), Screen::error);
    // The text of the exception follows a fixed prefix on the screen and a different one in the
    // log.
    EXPECT_EQ(gate().errorText(), QString::fromUtf8("初始化失败: disk gone"));
    EXPECT_EQ(log.lines.back(), Line("Splash", "error", "init failed error=disk gone"));
}

TEST_F(AccelGateTest, AForcedUpdateStopsEvenAStoredLogin)
{
    stored = true;
    // The second flag makes the update a forced one. The two empty strings are the notes and the
    // download address.
    update = UpdateCheckResult {true, true, "2.0.0", "", ""};
    gate().start();
    settle();
    EXPECT_EQ(gate().screen(), Screen::forcedUpdate);
    EXPECT_EQ(gate().latestVersion(), QStringLiteral("2.0.0"));
    EXPECT_TRUE(gate().releaseNotes().isEmpty());
    EXPECT_EQ(checks, 0) << "no login check behind the update screen";
    EXPECT_EQ(log.lines.back(), Line("Splash", "warning", "force update required"));

    gate().openDownload();
    EXPECT_TRUE(launcher.launched.empty()) << "an empty address does nothing";
}

TEST_F(AccelGateTest, TheDownloadOpensOnlyWebAddresses)
{
    const std::vector<std::pair<std::string, bool>> cases {{"https://example.com/app.exe", true},
        {"http://example.com/a", true}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false}};
    for (const auto& [url, opens] : cases) {
        SCOPED_TRACE(url);
        gate_.reset();
        // The launcher is shared by all cases, so an address opened by an earlier one would
        // otherwise be counted again.
        launcher.launched.clear();
        update = UpdateCheckResult {true, true, "2.0.0", "notes", url};
        gate().start();
        settle();
        gate().openDownload();
        EXPECT_EQ(launcher.launched.size(), opens ? 1U : 0U);
    }
}

TEST_F(AccelGateTest, AnOptionalUpdateChangesNothing)
{
    // Same as a forced update but for the second flag; the start then ends at the sign-in as it
    // does with no update at all.
    update = UpdateCheckResult {true, false, "2.0.0", "n", "https://x.example"};
    gate().start();
    settle();
    EXPECT_EQ(gate().screen(), Screen::signIn);
}

TEST_F(AccelGateTest, OnlyAnExplicitRejectionSignsOut)
{
    struct Case {
        const char* name;
        ApiResponse reply;
        bool signedOut;
    };
    // A 401, a 403 or a 200 whose body reports failure counts as the server's refusal. A reply
    // without a status, or a 502, says nothing about the login, so the user stays signed in.
    const std::vector<Case> cases {
        {"401", gateReply(401, false, "unauthorised"), true},
        {"403", gateReply(403, false, "forbidden"), true},
        {"failure body", gateReply(200, false, "not logged in"), true},
        {"refused connection", gateReply(std::nullopt, false, "网络连接失败"), false},
        {"time-out", gateReply(std::nullopt, false, "网络连接超时"), false},
        {"server error", gateReply(502, false, "请求失败: 502"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gate_.reset();
        // Set again for each case, because a sign-out in the case before has cleared it.
        stored = true;
        imports = 0;
        loginReply = c.reply;
        // Keeps the login check unanswered, so that the home screen can be seen before the reply
        // decides anything.
        checkLatch.close();
        gate().start();
        settle();
        EXPECT_EQ(gate().screen(), Screen::child) << "the home page shows before the check answers";
        checkLatch.release();
        settle();
        EXPECT_EQ(gate().screen(), c.signedOut ? Screen::signIn : Screen::child);
        EXPECT_EQ(stored, !c.signedOut) << "the stored login";
        // None of these replies is a success, so the subscription import that follows a good check
        // must not begin.
        EXPECT_EQ(imports, 0);
        const Line last = c.signedOut
            ? Line("Auth", "warning", "local auth invalid")
            : Line("Splash", "warning", "background sync failed error=" + *c.reply.message);
        EXPECT_EQ(log.lines.back(), last);
    }
}

TEST_F(AccelGateTest, ASignInWaitsForTheImportWhateverItsResult)
{
    gate().start();
    settle();
    ASSERT_EQ(gate().screen(), Screen::signIn);
    // Closed only now, after the start has reached the sign-in, to stop the import that
    // handleLoginSuccess() begins.
    importLatch.close();
    gate().handleLoginSuccess();
    EXPECT_EQ(gate().screen(), Screen::loading);
    EXPECT_EQ(gate().statusText(), QString::fromUtf8("正在同步订阅..."));
    importLatch.release();
    settle();
    EXPECT_EQ(gate().screen(), Screen::child) << "a failed import still reaches home";
}

TEST_F(AccelGateTest, LogoutShowsTheSignInAndLeavesTheStore)
{
    stored = true;
    gate().start();
    settle();
    ASSERT_EQ(gate().screen(), Screen::child);
    gate().logout();
    EXPECT_EQ(gate().screen(), Screen::signIn);
    // The logout service of the fixture would have cleared this flag, so the gate's own logout()
    // must not go through it.
    EXPECT_TRUE(stored);
    EXPECT_EQ(log.lines.back(), Line("Auth", "info", "logout called"));
}

TEST_F(AccelGateTest, TheExportReportsSavedAndFailedButNotCancelled)
{
    struct Case {
        const char* name;
        std::optional<QString> path;
        std::optional<std::string> error;
        QString text;
        QString kind;
    };
    const std::vector<Case> cases {
        {"cancelled", std::nullopt, std::nullopt, {}, {}},
        {"saved", QStringLiteral("/tmp/diag.bin"), std::nullopt, QString::fromUtf8("诊断日志已导出"),
            "success"},
        {"failed", std::nullopt, "no space", QString::fromUtf8("导出诊断日志失败: no space"), "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gate_.reset();
        log.exportPath = c.path;
        log.exportError = c.error;
        std::vector<std::tuple<QString, QString, int>> messages;
        // Each case has a new gate, so this connection ends with it and the next case starts with
        // no listener. It is made before the export so that the message can't be missed.
        QObject::connect(&gate(), &AccelGateController::message,
            [&messages](
                const QString& text, const QString& kind, int ms) { messages.emplace_back(text, kind, ms); });
        gate().exportDiagnosticLog();
        settle();
        // An empty text marks the cancelled case, in which no message at all may be sent.
        if (c.text.isEmpty()) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1U);
        EXPECT_EQ(messages[0], std::make_tuple(c.text, c.kind, 4000));
    }
}

TEST_F(AccelGateTest, WorkEndingAfterTheGateWentChangesNothing)
{
    stored = true;
    // This reply would sign the user out if a living gate received it, which would clear `stored`.
    loginReply = gateReply(401, false, "unauthorised");
    checkLatch.close();
    gate().start();
    settle();
    // The check is still suspended at its latch here. The latch belongs to the fixture, so it can
    // be released after the gate is gone.
    gate_.reset();
    checkLatch.release();
    settle();
    EXPECT_TRUE(stored);
}

} // namespace
} // namespace quenzit

#include "accel_gate_test.moc"
