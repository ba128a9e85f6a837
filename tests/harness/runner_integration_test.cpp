// The real runner offscreen over homes of their own: a first start, a seeded profile through power
// on and exit, a second instance, and a killed client.
#include "app_run.h"

#include <csignal>

using namespace quenzit::e2e;

// A first start over an empty home: the app library loads, the plug-ins registered their channels,
// the window renders, the kernel connects and the defaults are saved at today's layout. A
// termination request from the system then takes the app's exit path: the system proxy is cleared
// through the plug-in and the kernel ends before the process ends with 0.
TEST(RunnerEndToEnd, FirstStartSavesDefaultsAndATerminationRequestTakesTheExitPath)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    QProcess process;
    run.start(process);
    ASSERT_TRUE(process.waitForStarted(30000));

    QByteArray seen;
    // The channels are listed one per line, sorted: the stand-in system proxy, then the Wi-Fi plug-in.
    EXPECT_TRUE(waitForLine(process, "[RUNNER] channels: proxy\nwifi_ssid\n", seen, 45000))
        << seen.constData();
    ASSERT_TRUE(waitForLine(process, "[Core] connected\n", seen, 60000))
        << seen.constData() << process.readAllStandardError().constData();
    EXPECT_TRUE(seen.contains("[APP] main window shown\n")) << seen.constData();
    EXPECT_TRUE(seen.contains("[APP] main window ready\n")) << seen.constData();

    const QJsonObject stored = run.storedPreferences();
    EXPECT_EQ(stored.value(QStringLiteral("version")).toInteger(), 2) << run.preferencesPath().toStdString();
    EXPECT_EQ(run.storedSettingsBesideWindow(), quenzit::toJson(quenzit::Config {}).dump(1));
    EXPECT_TRUE(run.setAside().isEmpty());

    const std::vector<qint64> kernels = kernelChildren(process.processId());
    ASSERT_EQ(kernels.size(), 1u);
    terminateCleanly(process);
    EXPECT_TRUE(run.shellLog().contains(R"("method":"StopProxy")")) << run.shellLog().constData();
    EXPECT_TRUE(eventually([&] { return processGone(kernels.front()); }, 10000));
}

// Over a home with one profile: launch, the kernel connected and told to load a configuration
// written with the profile's proxies; power on and exit through the tray: the system proxy is set
// with the mixed port and cleared again, the kernel ends with the app, which exits with 0.
TEST(RunnerEndToEnd, SeededProfileIsAppliedThenPowerOnAndExitThroughTheTray)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    seedOneProfile(run);
    QProcess process;
    QByteArray seen;
    ASSERT_TRUE(run.startReady(process, seen));
    EXPECT_TRUE(seen.contains("[APP] main window ready\n")) << seen.constData();
    // What the kernel loaded on the first "setupConfig" is what the file held when it arrived.
    ASSERT_TRUE(eventually([&] { return !run.kernelLoads().isEmpty(); })) << run.kernelRequests().constData();
    const QByteArray firstLoad = run.kernelLoads().split('\n').front();
    const QByteArray written = readRunFile(run.appPaths().configFilePath());
    for (const char* name : kSeededNames) {
        EXPECT_TRUE(firstLoad.contains(name)) << name << " not loaded: " << firstLoad.constData();
        EXPECT_TRUE(written.contains(name)) << name << " not in config.yaml:\n" << written.constData();
    }
    EXPECT_TRUE(run.kernelRequests().contains("setupConfig"));
    const std::vector<qint64> kernels = kernelChildren(process.processId());
    ASSERT_EQ(kernels.size(), 1u);

    run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
    EXPECT_TRUE(eventually([&] {
        return run.shellLog().contains(R"("method":"StartProxy","piece":"proxy","port":7890)");
    })) << run.shellLog().constData();
    EXPECT_TRUE(eventually([&] { return run.kernelRequests().contains("startListener"); }))
        << run.kernelRequests().constData();

    run.writeControl(R"({"id": 1, "choose": "toggleStart"}, {"id": 2, "choose": "exit"})");
    finishesCleanly(process);
    const QByteArray log = run.shellLog();
    EXPECT_GT(log.lastIndexOf(R"("method":"StopProxy")"), log.indexOf(R"("method":"StartProxy")"))
        << log.constData();
    EXPECT_TRUE(eventually([&] { return processGone(kernels.front()); }, 10000));
}

// A second start while one runs ends with 0 before any window and leaves the stored data alone.
TEST(RunnerEndToEnd, SecondStartEndsBeforeAnyWindowTouchingNoStoredData)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    seedOneProfile(run);
    QProcess first;
    QByteArray seen;
    ASSERT_TRUE(run.startReady(first, seen));
    // The first instance's own start-up writes settle first.
    auto stored = run.storedData();
    ASSERT_TRUE(eventually([&] {
        QThread::msleep(500);
        auto now = run.storedData();
        const bool settled = now == stored;
        stored = std::move(now);
        return settled;
    }));
    ASSERT_FALSE(stored.empty());

    QProcess second;
    run.start(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QByteArray output = second.readAllStandardOutput();
    EXPECT_TRUE(output.contains("[APP] another instance runs")) << output.constData();
    EXPECT_FALSE(output.contains("main window")) << output.constData();
    EXPECT_EQ(run.storedData(), stored);
    EXPECT_EQ(first.state(), QProcess::Running);

    terminateCleanly(first);
}

// A client killed with the system proxy set takes its kernel along, and the next start gives the
// network back before anything else, even when that start ends on the error screen.
TEST(RunnerEndToEnd, KilledClientTakesItsKernelAndTheNextStartClearsTheSystemProxy)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    // The kernel is told to stay when its pipe goes: only the tie to the client can end it.
    run.setKernelControl(true);
    QProcess process;
    QByteArray seen;
    ASSERT_TRUE(run.startReady(process, seen));
    // Powered on once the initial status has applied the profile.
    ASSERT_TRUE(eventually([&] { return run.kernelRequests().contains("setupConfig"); }));
    run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
    ASSERT_TRUE(eventually([&] { return readRunFile(run.proxyStatePath()).contains(R"("enabled":true)"); }))
        << run.shellLog().constData();
    const std::vector<qint64> kernels = kernelChildren(process.processId());
    ASSERT_EQ(kernels.size(), 1u);

    ::kill(pid_t(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_TRUE(eventually([&] { return processGone(kernels.front()); }, 10000))
        << "the kernel outlived its client";
    ASSERT_TRUE(readRunFile(run.proxyStatePath()).contains(R"("enabled":true)"));

    // Settings of today's layout that cannot be read: the start ends on the error screen, which
    // says what happened.
    writeRunFile(run.preferencesPath(), R"({"version": 2, "config": "{\"networkProps\": 5}"})");
    run.writeControl({});
    QProcess next;
    run.start(next, true);
    EXPECT_TRUE(eventually([&] { return readRunFile(run.proxyStatePath()).contains(R"("enabled":false)"); }))
        << run.shellLog().constData();
    UiDriverClient driver;
    ASSERT_TRUE(driver.connectTo(run.driverSocketPath(), 30000));
    EXPECT_TRUE(eventually([&] {
        return shownText(driver, "errorText")
            == "Local data is damaged. A reset is required to fix this issue.";
    })) << shownText(driver, "errorText").toStdString();
    driver.disconnect();
    EXPECT_TRUE(kernelChildren(next.processId()).empty()) << "the error screen started a kernel";
    terminateCleanly(next);
    EXPECT_FALSE(next.readAllStandardOutput().contains("[Core] connected"));
}

// A kernel that dies on its first "getProxies" leaves the group refresh waiting for a connection
// that never comes (it asks again 200 ms after the first failure, then waits 10 s). A termination
// request then takes the exit path, which ends that wait while the event loop still runs: the
// process ends with 0, neither hanging nor crashing, and nothing of the app runs after its "exit"
// line, where a static destructor used to resume the waiting refresh against a thread pool that
// was going away. The request comes at several moments after the crash, since where it lands
// decides what is waiting; the outcome must be the same at each.
TEST(RunnerEndToEnd, ExitAfterTheKernelDiedMidCallEndsCleanlyEveryTime)
{
    for (const int afterMs : {0, 300, 600, 1200, 2500, 0, 400, 1800}) {
        SCOPED_TRACE("terminated " + std::to_string(afterMs) + " ms after the crash was seen");
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        AppRun run(home);
        seedOneProfile(run);
        run.setKernelControl(false, R"({"getProxies": {"crash": true}})");
        QProcess process;
        run.start(process);
        ASSERT_TRUE(process.waitForStarted(30000));
        QByteArray seen;
        // The group refresh's first answer: null, since the kernel died on the request.
        ASSERT_TRUE(waitForLine(process, "[GlobalModeDebug]", seen, 60000))
            << seen.constData() << process.readAllStandardError().constData();
        ASSERT_TRUE(seen.contains("IPC Disconnected")) << seen.constData();
        // Not a wait for readiness: the moment of the request is what varies between the runs.
        QElapsedTimer since;
        since.start();
        while (since.elapsed() < afterMs && process.state() == QProcess::Running) {
            process.waitForReadyRead(int(afterMs - since.elapsed()) + 1);
            seen += process.readAllStandardOutput();
        }
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(30000)) << "the exit hung:\n" << seen.constData();
        seen += process.readAllStandardOutput();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << process.readAllStandardError().constData();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        const qsizetype exitLine = seen.indexOf("[APP] exit\n");
        ASSERT_GE(exitLine, 0) << seen.constData();
        EXPECT_EQ(seen.mid(exitLine), "[APP] exit\n") << "the app ran on after its exit:\n"
                                                      << seen.constData();
    }
}

// A database that is not one any more ends the start on the error screen, which says so plainly;
// the database and the profile's file stay as they were, and no kernel is started.
TEST(RunnerEndToEnd, DamagedDatabaseEndsTheStartOnTheErrorScreenAndIsKept)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    seedOneProfile(run);
    const QString database = run.appPaths().databasePath();
    QByteArray damaged = readRunFile(database);
    ASSERT_FALSE(damaged.isEmpty());
    // The header and the first page overwritten: "file is not a database".
    damaged.replace(
        0, qMin<qsizetype>(4096, damaged.size()), QByteArray(qMin<qsizetype>(4096, damaged.size()), 'Z'));
    writeRunFile(database, damaged);
    const QByteArray profileFile = readRunFile(run.appPaths().getProfilePath(1700000000001));

    QProcess process;
    run.start(process, true);
    UiDriverClient driver;
    ASSERT_TRUE(driver.connectTo(run.driverSocketPath(), 30000));
    EXPECT_TRUE(eventually([&] {
        return shownText(driver, "errorText")
            .startsWith(QStringLiteral("Local data is damaged: the database \""));
    })) << shownText(driver, "errorText").toStdString();
    EXPECT_TRUE(shownText(driver, "errorText").contains(QStringLiteral("file is not a database")))
        << shownText(driver, "errorText").toStdString();
    driver.disconnect();
    EXPECT_TRUE(kernelChildren(process.processId()).empty()) << "the error screen started a kernel";
    terminateCleanly(process);
    EXPECT_EQ(readRunFile(database), damaged);
    EXPECT_EQ(readRunFile(run.appPaths().getProfilePath(1700000000001)), profileFile);
}
