#include "kernel_test_support.h"

#include "core/kernel/core_controller.h"
#include "core/kernel/core_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using namespace std::chrono_literals;
using test::FakeIpcBridge;
using test::LogCapture;
using test::pumpUntil;
using test::RecordingListener;

struct RecordingHelper final : HelperServiceClient {
    bool startAnswer = false;
    std::vector<QString> startArgs;
    int stops = 0;
    QCoro::Task<bool> pingHelper() override { co_return true; }
    QCoro::Task<bool> startCoreByHelper(QString arg) override
    {
        startArgs.push_back(arg);
        co_return startAnswer;
    }
    QCoro::Task<bool> stopCoreByHelper() override
    {
        ++stops;
        co_return true;
    }
};

// A stand-in kernel that notes its arguments, writes to its error output and then waits.
constexpr const char* kKernelScript = "#!/bin/sh\n"
                                      "echo \"$@\" > \"$(dirname \"$0\")/args\"\n"
                                      "printf 'kernel says\\nsecond line\\n' >&2\n"
                                      "exec sleep 30\n";

class KernelStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ensureQtApp();
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(bin());
        events.addListener(&listener);
        service = std::make_unique<CoreService>(
            CoreService::Collaborators {bridge, events, timers, clock, log.sink()}, "pipe-7");
        bridge.ready();
        makeRunner(nullptr);
    }
    void TearDown() override
    {
        runner.reset();
        pumpUntil([] { return false; }, 20);
    }
    void makeRunner(Windows* windows)
    {
        system = std::make_unique<System>(windows);
        runner = std::make_unique<CoreRunner>(
            CoreRunner::Collaborators {*service, events, *system, helper, paths, timers, log.sink()});
    }
    void useElevatedWindows()
    {
        shell.elevated = true;
        windows = std::make_unique<Windows>(
            Windows::Collaborators {shell, noQuery, helper, timers, paths, log.sink()});
        makeRunner(windows.get());
    }
    QString bin() const { return dir.filePath(QStringLiteral("bin")); }
    void installKernel(const char* script = kKernelScript)
    {
        QFile file(paths.corePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString kernelArgs() const
    {
        QFile file(dir.filePath(QStringLiteral("bin/args")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }
    bool kernelRan()
    {
        return pumpUntil([&] { return !kernelArgs().isEmpty(); });
    }
    // The app-log lines at warning level, in order.
    std::vector<std::string> warnings() const
    {
        std::vector<std::string> texts;
        for (const auto& [level, text] : log.lines) {
            if (level == LogLevel::warning)
                texts.push_back(text);
        }
        return texts;
    }
    // Moves the hand-driven clock in small steps, handling events between them, until `done`.
    bool advanceUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        for (auto passed = 0ms; !done() && passed <= limit; passed += 50ms) {
            QCoreApplication::processEvents();
            timers.advance(50ms);
        }
        return done();
    }

    struct NoQuery final : ServiceQuery {
        QCoro::Task<ServiceQueryOutput> query() override { throw ServiceQueryError("not expected"); }
    };

    QTemporaryDir dir;
    FakeClock clock;
    FakeTimerSource timers {clock};
    LogCapture log;
    FakeIpcBridge bridge;
    CoreEventManager events {timers, log.sink(), clock};
    RecordingListener listener;
    std::unique_ptr<CoreService> service;
    RecordingHelper helper;
    StandInWindowsShell shell;
    NoQuery noQuery;
    std::unique_ptr<Windows> windows;
    std::unique_ptr<System> system;
    AppPath paths {AppPath::Folders {dir.filePath(QStringLiteral("home")), dir.path(), dir.path(), bin()},
        [] { return std::string("1"); }};
    std::unique_ptr<CoreRunner> runner;
};

TEST_F(KernelStart, ChildGetsThePipeNameAndItsErrorOutputIsLoggedByLine)
{
    installKernel();
    auto started = test::start(runner->start());
    ASSERT_TRUE(kernelRan());
    EXPECT_EQ(kernelArgs(), "pipe-7");
    EXPECT_TRUE(helper.startArgs.empty());
    ASSERT_NE(runner->process(), nullptr);
    EXPECT_FALSE(started->done);
    bridge.connected();
    ASSERT_TRUE(advanceUntil([&] { return started->done; }, 100ms));
    EXPECT_EQ(started->value, true);

    // Written at once, logged a line at a time.
    ASSERT_TRUE(pumpUntil([&] { return log.contains(LogLevel::warning, "second line"); }));
    EXPECT_EQ(warnings(), (std::vector<std::string> {"kernel says", "second line"}));
}

// A kernel that ends after a trace whose lines end in a carriage return and a line feed, with a
// blank line among them and its last line without an end: every line logged but the blank one, the
// last once the kernel has gone.
TEST_F(KernelStart, AnEndedKernelsLastLineIsLoggedWithoutItsEnd)
{
    installKernel("#!/bin/sh\n"
                  "echo \"$@\" > \"$(dirname \"$0\")/args\"\n"
                  "printf 'panic: boom\\r\\n\\r\\ngoroutine 1 [running]:\\r\\n\\tmain.go:12 +0x1d' >&2\n"
                  "exit 2\n");
    auto started = test::start(runner->start());
    ASSERT_TRUE(kernelRan());
    ASSERT_TRUE(pumpUntil([&] { return log.contains(LogLevel::warning, "\tmain.go:12"); }));
    EXPECT_EQ(warnings(),
        (std::vector<std::string> {"panic: boom", "goroutine 1 [running]:", "\tmain.go:12 +0x1d"}));
    bridge.connected();
    ASSERT_TRUE(advanceUntil([&] { return started->done; }, 100ms));
}

TEST_F(KernelStart, ThroughTheHelperWhenAdminAndItStartsTheKernel)
{
    installKernel();
    useElevatedWindows();
    helper.startAnswer = true;
    auto started = test::start(runner->start());
    ASSERT_TRUE(pumpUntil([&] { return !helper.startArgs.empty(); }));
    EXPECT_EQ(helper.startArgs, std::vector<QString> {QStringLiteral("pipe-7")});
    bridge.connected();
    ASSERT_TRUE(advanceUntil([&] { return started->done; }, 100ms));
    EXPECT_EQ(started->value, true);
    EXPECT_EQ(runner->process(), nullptr);
    EXPECT_TRUE(kernelArgs().isEmpty());
}

TEST_F(KernelStart, AsChildWhenTheHelperDoesNotStartIt)
{
    installKernel();
    useElevatedWindows();
    helper.startAnswer = false;
    auto started = test::start(runner->start());
    ASSERT_TRUE(kernelRan());
    EXPECT_EQ(helper.startArgs.size(), 1u);
    EXPECT_NE(runner->process(), nullptr);
    bridge.connected();
    ASSERT_TRUE(advanceUntil([&] { return started->done; }, 100ms));
    EXPECT_EQ(started->value, true);
}

TEST_F(KernelStart, MissingKernelFailsAtOnceWithTheCrashEvent)
{
    auto preloaded = test::start(runner->preload());
    ASSERT_TRUE(pumpUntil([&] { return preloaded->done; }));
    ASSERT_TRUE(preloaded->value.has_value());
    EXPECT_EQ(preloaded->value->rfind("Failed to start core process: ", 0), 0u) << *preloaded->value;
    EXPECT_TRUE(log.contains(LogLevel::error, "Failed to start core process: "));
    EXPECT_EQ(runner->process(), nullptr);
    timers.runDue();
    EXPECT_EQ(listener.calls, std::vector<std::string> {"crash:core done"});
}

TEST_F(KernelStart, KernelThatNeverConnectsIsStoppedAfterTheLimit)
{
    installKernel();
    auto preloaded = test::start(runner->preload());
    ASSERT_TRUE(kernelRan());
    const qint64 pid = runner->process()->processId();
    ASSERT_FALSE(advanceUntil([&] { return preloaded->done; }, CoreRunner::kConnectLimit - 100ms));
    // Past the limit the child is asked to end; the start fails once it has.
    timers.advance(200ms);
    ASSERT_TRUE(pumpUntil([&] { return preloaded->done; }));
    EXPECT_EQ(*preloaded->value, "Core did not connect within 20000 ms");
    EXPECT_EQ(runner->process(), nullptr);
    EXPECT_EQ(helper.stops, 1);
    EXPECT_TRUE(pumpUntil([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }));
}

// A kernel that ends before it connects never will: the start fails as soon as the child has
// ended (the fake clock never reaches the connection limit here), saying so, and a call asked
// while it was being started is released rather than held for the next kernel.
TEST_F(KernelStart, AKernelThatEndsBeforeItConnectsFailsTheStartAtOnce)
{
    installKernel("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args\"\nexit 3\n");
    const auto began = clock.monotonicNow();
    auto preloaded = test::start(runner->preload());
    auto waiting = test::start(service->invokeGuarded(ActionMethod::getTraffic, nullptr, ReplyKind::text));
    ASSERT_TRUE(kernelRan());
    ASSERT_TRUE(pumpUntil([&] { return runner->process()->state() == QProcess::NotRunning; }));
    EXPECT_FALSE(preloaded->done);
    // The next look at the connection sees the child's end.
    ASSERT_TRUE(pumpUntil([&] {
        timers.advance(CoreRunner::kPollInterval);
        return preloaded->done;
    }));
    EXPECT_EQ(*preloaded->value, "Core stopped before it connected (exit code 3)");
    EXPECT_LT(clock.monotonicNow() - began, CoreRunner::kConnectLimit);
    EXPECT_EQ(runner->process(), nullptr);
    ASSERT_TRUE(waiting->done);
    EXPECT_FALSE(waiting->value->has_value());
    EXPECT_TRUE(bridge.sent.empty()) << "nothing waits for a kernel that is gone";
}

TEST_F(KernelStart, PipeServerThatNeverGetsReadyStartsNoKernel)
{
    installKernel();
    FakeIpcBridge silent;
    CoreService unready(CoreService::Collaborators {silent, events, timers, clock, log.sink()}, "pipe-8");
    CoreRunner starter(
        CoreRunner::Collaborators {unready, events, *system, helper, paths, timers, log.sink()});
    auto started = test::start(starter.start());
    ASSERT_TRUE(advanceUntil([&] { return started->done; }, CoreRunner::kReadyLimit + 100ms));
    EXPECT_EQ(started->value, false);
    EXPECT_TRUE(kernelArgs().isEmpty());
    EXPECT_TRUE(log.contains(LogLevel::error, "IPC server not ready"));
    // The channel's own wait for readiness is not bounded; end it so that it does not outlive the test.
    silent.ready();
}

TEST_F(KernelStart, TheKernelFacadeStartsAndStopsTheKernelThroughTheRunner)
{
    installKernel();
    CoreController controller(*service, *runner, paths, CoreController::kGeoAssetPrefix, log.sink());
    auto preloaded = test::start(controller.preload());
    ASSERT_TRUE(kernelRan());
    bridge.connected();
    ASSERT_TRUE(advanceUntil([&] { return preloaded->done; }, 100ms));
    EXPECT_EQ(preloaded->value, std::string());
    EXPECT_TRUE(controller.isCompleted());

    auto stopped = test::start(controller.shutdown(true));
    EXPECT_EQ(runner->process(), nullptr);
    EXPECT_FALSE(stopped->done); // by the user: waits for the disconnect
    bridge.disconnected();
    ASSERT_TRUE(pumpUntil([&] { return stopped->done; }));
    EXPECT_EQ(stopped->value, true);

    auto destroyed = test::start(controller.destroy());
    EXPECT_TRUE(destroyed->done);
    EXPECT_EQ(destroyed->value, true);
    EXPECT_EQ(bridge.stops, 1);
}

class KernelShutdown : public KernelStart {
protected:
    // The stopped child has gone, and the runner has heard of it (the process is reaped as its
    // end is reported).
    void childEnded(qint64 pid)
    {
        ASSERT_TRUE(pumpUntil([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }));
    }

    void SetUp() override
    {
        KernelStart::SetUp();
        installKernel();
        auto started = test::start(runner->start());
        ASSERT_TRUE(kernelRan());
        bridge.connected();
        ASSERT_TRUE(advanceUntil([&] { return started->done; }, 100ms));
    }
};

TEST_F(KernelShutdown, StopsTheChildPostsStopAndReleasesWaitingCalls)
{
    auto call = test::start(service->invokeGuarded(ActionMethod::getIsInit, nullptr, ReplyKind::boolean));
    QCoreApplication::processEvents();
    EXPECT_FALSE(call->done);
    const qint64 pid = runner->process()->processId();

    auto stopped = test::start(runner->shutdown(false));
    EXPECT_EQ(helper.stops, 1);
    EXPECT_FALSE(service->isConnected());
    EXPECT_EQ(runner->process(), nullptr);
    ASSERT_TRUE(call->done) << "waiting calls are released at once, not after the child ended";
    EXPECT_FALSE(call->value->has_value());
    // The child is asked to end and waited for: it is gone once the shutdown completes.
    ASSERT_TRUE(pumpUntil([&] { return stopped->done; }));
    EXPECT_EQ(stopped->value, true);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
    EXPECT_FALSE(log.contains(LogLevel::warning, "Core did not end"));
}

// A kernel that does not end when asked is killed once kStopLimit has passed; the shutdown
// completes when it is gone.
TEST_F(KernelStart, AKernelThatIgnoresTheStopIsKilledAfterTheLimit)
{
    installKernel("#!/bin/sh\n"
                  "trap '' TERM\n"
                  "echo \"$@\" > \"$(dirname \"$0\")/args\"\n"
                  "exec sleep 30\n");
    auto started = test::start(runner->start());
    ASSERT_TRUE(kernelRan());
    bridge.connected();
    ASSERT_TRUE(advanceUntil([&] { return started->done; }, 100ms));
    const qint64 pid = runner->process()->processId();

    auto stopped = test::start(runner->shutdown(false));
    // Still there while the limit runs: the stop was ignored.
    ASSERT_FALSE(advanceUntil([&] { return stopped->done; }, CoreRunner::kStopLimit - 100ms));
    EXPECT_TRUE(QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
    timers.advance(200ms);
    EXPECT_TRUE(log.contains(LogLevel::warning, "Core did not end within 1000 ms of being stopped; killed"));
    // The kill ends it well before its own limit, which the hand-driven clock never reaches here.
    ASSERT_TRUE(pumpUntil([&] { return stopped->done; }));
    EXPECT_EQ(stopped->value, true);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
}

// The exit's teardown returns only once the kernel child has ended, so the process never
// destroys a child that still runs.
TEST_F(KernelShutdown, DestroyEndsTheChildBeforeItCompletes)
{
    const qint64 pid = runner->process()->processId();
    auto destroyed = test::start(runner->destroy());
    ASSERT_TRUE(pumpUntil([&] { return destroyed->done; }));
    EXPECT_EQ(destroyed->value, true);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
    EXPECT_EQ(bridge.stops, 1);
}

// A kernel that goes while the app runs has crashed; the one the exit stops has not, whether its
// disconnect comes before the stop is through or is the last frame the pipe server reports.
TEST_F(KernelShutdown, OnlyADisconnectTheExitDidNotCauseIsACrash)
{
    bridge.disconnected();
    timers.runDue();
    EXPECT_EQ(listener.calls, std::vector<std::string> {"crash:core done"});
    listener.calls.clear();

    bridge.connected();
    ASSERT_TRUE(service->isConnected());
    const qint64 pid = runner->process()->processId();
    auto destroyed = test::start(runner->destroy());
    // The child is asked to end and waited for; its pipe goes meanwhile.
    bridge.disconnected();
    ASSERT_TRUE(pumpUntil([&] { return destroyed->done; }));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
    service->transport().handleFrame(QByteArray(1, char(IpcFrameType::disconnected)));
    timers.runDue();
    EXPECT_EQ(listener.calls, std::vector<std::string> {});
}

TEST_F(KernelShutdown, ByTheUserWaitsForTheDisconnect)
{
    const qint64 pid = runner->process()->processId();
    auto stopped = test::start(runner->shutdown(true));
    childEnded(pid);
    EXPECT_FALSE(stopped->done);
    bridge.disconnected();
    ASSERT_TRUE(advanceUntil([&] { return stopped->done; }, 100ms));
    EXPECT_EQ(stopped->value, true);
}

TEST_F(KernelShutdown, ByTheUserGivesUpWhenNoDisconnectComes)
{
    const qint64 pid = runner->process()->processId();
    auto stopped = test::start(runner->shutdown(true));
    // The wait for the disconnect begins once the child has ended.
    childEnded(pid);
    ASSERT_FALSE(advanceUntil([&] { return stopped->done; }, CoreRunner::kDisconnectLimit - 100ms));
    ASSERT_TRUE(advanceUntil([&] { return stopped->done; }, 200ms));
    EXPECT_EQ(stopped->value, false);
}

TEST_F(KernelStart, ShutdownAndDestroyWithNoKernelEndAtOnce)
{
    auto stopped = test::start(runner->shutdown(true));
    EXPECT_TRUE(stopped->done);
    EXPECT_EQ(helper.stops, 1);
    auto destroyed = test::start(runner->destroy());
    EXPECT_TRUE(destroyed->done);
    EXPECT_EQ(destroyed->value, true);
    EXPECT_EQ(helper.stops, 2);
    EXPECT_EQ(bridge.stops, 1);
}

} // namespace
} // namespace quenzit
