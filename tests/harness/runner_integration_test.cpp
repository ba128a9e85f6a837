// The real runner offscreen over homes of their own: a first start, a seeded profile through power
// on and exit, a second instance, a killed client, and the other ways out while connected (the
// window-extras plug-in's termination request, clearing all data).
#include "app_run.h"

#include "common/color/color_scheme.h"
#include "l10n/app_localizations.h"

#include <QJsonArray>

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
    ASSERT_TRUE(process.waitForStarted(kPatienceMs));

    QByteArray seen;
    // The channels are listed one per line, sorted: the stand-in system proxy, then the Wi-Fi plug-in.
    EXPECT_TRUE(waitForLine(process, "[RUNNER] channels: proxy\nwifi_ssid\n", seen)) << seen.constData();
    ASSERT_TRUE(waitForLine(process, "[Core] connected\n", seen))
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
    EXPECT_TRUE(eventually([&] { return processGone(kernels.front()); }));
    kernelStoppedBeforeTheEnd(process);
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
    EXPECT_TRUE(eventually([&] { return processGone(kernels.front()); }));
    kernelStoppedBeforeTheEnd(process);
}

// A start whose apply fails is no connection. With auto-run off start-up applies the current
// profile without starting; when that apply fails (an override script that throws, a profile file
// the kernel refuses to parse, one that is missing, a folder in its place) start-up still finishes
// and tells the user once what failed, and Start through the tray then ends not connected: the
// listener never started, the system proxy never set, the tray showing stopped, and the user told
// once more. With auto-run on, start-up's own start ends so and says so, once. A second start
// still reaches the running one; once the cause is mended, Start loads the configuration and
// connects.
TEST(RunnerEndToEnd, AFailedStartIsNoConnectionIsToldOnceAndStartWorksOnceMended)
{
    enum class Cause { script, refused, missing, folder };
    struct Case {
        const char* name;
        Cause cause;
        bool autoRun;
    };
    const Case cases[] = {
        {"an override script that throws", Cause::script, false},
        {"a profile file the kernel refuses", Cause::refused, false},
        {"a missing profile file", Cause::missing, false},
        {"a folder in the profile file's place", Cause::folder, false},
        {"auto-run: an override script that throws", Cause::script, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        AppRun run(home);
        useEnglish(run);
        quenzit::Profile profile = quenzit::Profile::normal("Seeded");
        profile.id = 1700000000001;
        profile.autoUpdate = false;
        quenzit::Script script;
        script.id = 1700000000002;
        script.label = "throws";
        script.lastUpdateTime = QDateTime::currentDateTime();
        const QString profileFile = run.appPaths().getProfilePath(profile.id);
        const QByteArray shownPath = QDir::toNativeSeparators(profileFile).toUtf8();
        QByteArray told;
        switch (c.cause) {
        case Cause::script:
            run.seedScript(script, R"(function main(c){ throw new Error("boom"); })");
            profile.overwriteType = quenzit::OverwriteType::script;
            profile.scriptId = script.id;
            run.seedProfile(profile, kSeededProfileYaml);
            told = "The override script failed: Error: boom";
            break;
        case Cause::refused:
            run.seedProfile(profile, "only words\n");
            told = "The profile's file is not a valid configuration: configuration is not a mapping";
            break;
        case Cause::missing:
            run.seedProfile(profile, kSeededProfileYaml);
            ASSERT_TRUE(QFile::remove(profileFile));
            told = "The profile's file is missing: " + shownPath;
            break;
        case Cause::folder:
            run.seedProfile(profile, kSeededProfileYaml);
            ASSERT_TRUE(QFile::remove(profileFile));
            ASSERT_TRUE(QDir().mkpath(profileFile));
            told = "The profile's file cannot be read: " + shownPath;
            break;
        }
        const QByteArray notConnected = "Not connected. " + told;
        quenzit::Config config;
        config.appSettingProps.autoRun = c.autoRun;
        config.currentProfileId = profile.id;
        run.seedSettings(config);

        QProcess process;
        QByteArray seen;
        ASSERT_TRUE(run.startReady(process, seen));
        // The messages the user was shown, as the status manager logs each.
        const auto messages = [&] { return toldIn(process, seen); };
        const auto notConnectedNow = [&] {
            // The tray's icon of a stopped proxy, as it was last drawn.
            const QByteArray icon = lastTrayDrawing(run).icon;
            EXPECT_TRUE(icon.contains("status_1"))
                << "the tray shows the stopped icon, not " << icon.constData();
            EXPECT_FALSE(run.kernelRequests().contains("\"startListener\""))
                << run.kernelRequests().constData();
            EXPECT_FALSE(run.kernelRequests().contains("\"setupConfig\""))
                << run.kernelRequests().constData();
            EXPECT_FALSE(run.shellLog().contains(R"("method":"StartProxy")"))
                << "the system proxy was never set:\n"
                << run.shellLog().constData();
        };
        const QByteArray first = c.autoRun ? notConnected : told;
        EXPECT_TRUE(eventually([&] { return !messages().isEmpty(); })) << seen.constData();
        EXPECT_EQ(messages(), QList<QByteArray> {first}) << seen.constData();
        EXPECT_EQ(seen.count("[APP] apply failed ===> "), 1) << "the log keeps the failure:\n"
                                                             << seen.constData();
        notConnectedNow();

        if (!c.autoRun) {
            run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
            EXPECT_TRUE(eventually([&] { return messages().size() == 2; })) << seen.constData();
            EXPECT_EQ(messages(), (QList<QByteArray> {told, notConnected})) << seen.constData();
            notConnectedNow();
        }
        const qsizetype toldTimes = messages().size();

        // The handler of a second start is in place.
        QProcess second;
        run.start(second);
        ASSERT_TRUE(second.waitForFinished(kPatienceMs));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(waitForLine(process, "[APP] another start asked for the window\n", seen))
            << seen.constData();

        if (c.cause == Cause::script)
            writeRunFile(run.appPaths().getScriptPath(script.id), "function main(c){ return c; }");
        else {
            QDir(profileFile).removeRecursively();
            writeRunFile(profileFile, kSeededProfileYaml);
        }
        run.writeControl(
            c.autoRun ? R"({"id": 1, "choose": "toggleStart"})" : R"({"id": 2, "choose": "toggleStart"})");
        EXPECT_TRUE(eventually([&] { return run.kernelRequests().contains("\"setupConfig\""); }))
            << run.kernelRequests().constData() << (seen + process.readAllStandardOutput()).constData();
        EXPECT_TRUE(eventually([&] { return run.kernelRequests().contains("startListener"); }))
            << run.kernelRequests().constData();
        EXPECT_TRUE(eventually([&] { return systemProxyEnabled(run); })) << run.shellLog().constData();
        ASSERT_TRUE(eventually([&] { return !run.kernelLoads().isEmpty(); }));
        for (const char* name : kSeededNames)
            EXPECT_TRUE(run.kernelLoads().contains(name)) << name << ": " << run.kernelLoads().constData();
        EXPECT_EQ(messages().size(), toldTimes) << "nothing more told: " << seen.constData();

        terminateCleanly(process);
    }
}

// Auto-run on, an override script that takes seconds: start-up's start is under way all that time,
// and the tray says so by offering "Stop" (with the stopped icon: nothing is connected yet).
// Choosing it stops the start: the listener is stopped and never started, the system proxy never
// set, nothing told, and the tray offers "Start" again once the apply is through.
TEST(RunnerEndToEnd, APendingStartOffersStopInTheTrayAndChoosingItStopsTheStart)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    useEnglish(run);
    quenzit::Config config;
    config.appSettingProps.autoRun = true;
    // Long enough for the tray to be drawn and chosen from while it runs, even on a loaded machine.
    seedOneProfile(run, config,
        R"(function main(c){ const end = Date.now() + 10000; while (Date.now() < end) {} return c; })");

    QProcess process;
    QByteArray seen;
    run.start(process);
    ASSERT_TRUE(process.waitForStarted(kPatienceMs));
    ASSERT_TRUE(eventually([&] { return lastTrayDrawing(run).menu.contains(QStringLiteral("Stop")); }))
        << "the tray offers " << lastTrayDrawing(run).menu.join(QLatin1String(", ")).toStdString() << "\n"
        << (seen + process.readAllStandardOutput()).constData();
    EXPECT_TRUE(lastTrayDrawing(run).icon.contains("status_1")) << lastTrayDrawing(run).icon.constData();
    EXPECT_FALSE(run.kernelRequests().contains("\"setupConfig\"")) << "the script still runs";

    run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
    ASSERT_TRUE(eventually([&] { return run.kernelRequests().contains("\"stopListener\""); }))
        << run.kernelRequests().constData();
    // The apply goes on to load the configuration, without a listener.
    ASSERT_TRUE(eventually([&] { return run.kernelRequests().contains("\"setupConfig\""); }))
        << run.kernelRequests().constData();
    EXPECT_TRUE(eventually([&] { return lastTrayDrawing(run).menu.contains(QStringLiteral("Start")); }));
    EXPECT_FALSE(run.kernelRequests().contains("\"startListener\"")) << run.kernelRequests().constData();
    EXPECT_FALSE(run.shellLog().contains(R"("method":"StartProxy")")) << run.shellLog().constData();
    EXPECT_TRUE(toldIn(process, seen).isEmpty()) << seen.constData();
    terminateCleanly(process);
}

// A start with nothing loaded whose configuration the kernel refuses, slowly: the listener it
// started is stopped, the system proxy is never set, not even while the kernel considers it, the
// tray keeps the stopped icon, and the user is told once. Once the kernel takes it, Start connects.
TEST(RunnerEndToEnd, AStartTheKernelRefusesNeverSetsTheSystemProxy)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    useEnglish(run);
    const QByteArray refusal = "proxy group Seeded: no proxies";
    run.setKernelControl(
        false, R"("setupConfig": {"reply": ")" + refusal + R"(", "code": -1, "delayMs": 400})");
    seedOneProfile(run);
    QProcess process;
    QByteArray seen;
    ASSERT_TRUE(run.startReady(process, seen));
    const QByteArray told = "The core refused the configuration: " + refusal;
    ASSERT_TRUE(eventually([&] { return !toldIn(process, seen).isEmpty(); })) << seen.constData();
    EXPECT_EQ(toldIn(process, seen), QList<QByteArray> {told}) << "start-up's own apply";

    run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
    ASSERT_TRUE(eventually([&] { return toldIn(process, seen).size() == 2; })) << seen.constData();
    EXPECT_EQ(toldIn(process, seen).back(), "Not connected. " + told);
    EXPECT_EQ(run.kernelRequests().count("\"startListener\""), run.kernelRequests().count("\"stopListener\""))
        << "no listener is left running:\n"
        << run.kernelRequests().constData();
    EXPECT_FALSE(run.shellLog().contains(R"("method":"StartProxy")")) << run.shellLog().constData();
    EXPECT_TRUE(lastTrayDrawing(run).icon.contains("status_1"));
    EXPECT_TRUE(eventually([&] { return lastTrayDrawing(run).menu.contains(QStringLiteral("Start")); }));
    EXPECT_EQ(seen.count("[APP] apply failed ===> "), 2);

    run.setKernelControl(false);
    run.writeControl(R"({"id": 1, "choose": "toggleStart"}, {"id": 2, "choose": "toggleStart"})");
    EXPECT_TRUE(eventually([&] { return systemProxyEnabled(run); })) << run.shellLog().constData();
    EXPECT_TRUE(eventually([&] { return lastTrayDrawing(run).icon.contains("status_2"); }));
    EXPECT_EQ(toldIn(process, seen).size(), 2) << seen.constData();
    terminateCleanly(process);
}

// The window-extras plug-in's messages reach the running client: "taskbarCreated" is answered and
// changes nothing; "shouldTerminate" ends the client, connected and with minimise-on-exit on (the
// default), through the exit path: the system proxy cleared, the kernel stopped, exit code 0.
TEST(RunnerEndToEnd, ShouldTerminateFromTheWindowExtrasEndsAConnectedClientCleanly)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    seedOneProfile(run);
    QProcess process;
    QByteArray seen;
    ASSERT_TRUE(run.startReady(process, seen));
    ASSERT_TRUE(eventually([&] { return run.kernelRequests().contains("setupConfig"); }));
    const QByteArray powerOn = R"({"id": 1, "choose": "toggleStart"})";
    run.writeControl(powerOn);
    ASSERT_TRUE(eventually([&] { return systemProxyEnabled(run); }))
        << run.shellLog().constData() << (seen + process.readAllStandardOutput()).constData();
    const std::vector<qint64> kernels = kernelChildren(process.processId());
    ASSERT_EQ(kernels.size(), 1u);

    run.writeControl(powerOn, R"("taskbarCreated")");
    EXPECT_TRUE(eventually([&] {
        return run.shellLog().contains(
            R"({"answered":"taskbarCreated","piece":"window_ext","result":"success"})");
    })) << run.shellLog().constData();
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_TRUE(systemProxyEnabled(run));

    run.writeControl(powerOn, R"("taskbarCreated", "shouldTerminate")");
    finishesCleanly(process);
    EXPECT_TRUE(run.shellLog().contains(R"("sent":"shouldTerminate")")) << run.shellLog().constData();
    EXPECT_FALSE(systemProxyEnabled(run)) << readRunFile(run.proxyStatePath()).constData();
    EXPECT_TRUE(eventually([&] { return processGone(kernels.front()); }));
    kernelStoppedBeforeTheEnd(process);
    seen += process.readAllStandardOutput();
    EXPECT_TRUE(seen.contains("[APP] exit\n")) << seen.constData();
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
    // The first instance's own writes land first: the last of them, the window's placement, is
    // saved after a delay that may end after the start-up is through.
    ASSERT_TRUE(eventually([&] { return run.storedWindowPlaced(); }))
        << readRunFile(run.preferencesPath()).constData();
    const auto stored = run.storedData();
    ASSERT_FALSE(stored.empty());

    QProcess second;
    run.start(second);
    ASSERT_TRUE(second.waitForFinished(kPatienceMs));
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
    ASSERT_TRUE(process.waitForFinished(kPatienceMs));
    EXPECT_TRUE(eventually([&] { return processGone(kernels.front()); })) << "the kernel outlived its client";
    ASSERT_TRUE(readRunFile(run.proxyStatePath()).contains(R"("enabled":true)"));

    // Settings of today's layout that cannot be read: the start ends on the error screen, which
    // says what happened.
    writeRunFile(run.preferencesPath(), R"({"version": 2, "config": "{\"networkProps\": 5}"})");
    run.writeControl({});
    QProcess next;
    run.start(next, true);
    EXPECT_TRUE(eventually([&] { return readRunFile(run.proxyStatePath()).contains(R"("enabled":false)"); }))
        << run.shellLog().constData();
    ScreenSession ui;
    ASSERT_TRUE(ok(ui.connectTo(run.driverSocketPath())));
    EXPECT_TRUE(eventually([&] {
        return ui.shownText(QStringLiteral("errorText"))
            == "Local data is damaged. A reset is required to fix this issue.";
    })) << ui.shownText(QStringLiteral("errorText")).toStdString();
    ui.disconnect();
    EXPECT_TRUE(kernelChildren(next.processId()).empty()) << "the error screen started a kernel";
    terminateCleanly(next);
    EXPECT_FALSE(next.readAllStandardOutput().contains("[Core] connected"));
}

// Clearing all data while connected ends the client through its exit path: the settings and the
// database are gone, and the system proxy does not stay pointed at the port of a kernel that is
// no more. The user signs in, connects, and goes from the account's user centre to the tools and
// the developer screen, where "Clear Data" asks first.
TEST(RunnerEndToEnd, ClearDataWhileConnectedEndsThroughTheExitPath)
{
    AccountFake account;
    ASSERT_TRUE(account.start());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    quenzit::Config config;
    config.appSettingProps.developerMode = true;
    run.seedSettings(config);
    QProcess process;
    ScreenSession ui;
    ASSERT_TRUE(account.startSignedIn(run, process, ui));
    // The imported subscription is applied; then connected from the tray, once start-up is
    // through: a start asked before that is dropped, as the client does for a user.
    ASSERT_TRUE(eventually([&] { return run.kernelRequests().contains("setupConfig"); }));
    QByteArray seen;
    ASSERT_TRUE(waitForLine(process, "[APP] start-up done\n", seen)) << seen.constData();
    run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
    ASSERT_TRUE(eventually([&] { return systemProxyEnabled(run); }))
        << run.shellLog().constData() << (seen + process.readAllStandardOutput()).constData();
    const std::vector<qint64> kernels = kernelChildren(process.processId());
    ASSERT_EQ(kernels.size(), 1u);
    ASSERT_TRUE(QFileInfo::exists(run.appPaths().databasePath()));

    ASSERT_TRUE(ok(openClearData(ui)));
    EXPECT_TRUE(
        ui.shownText(QStringLiteral("messageText")).contains("Are you sure you want to clear all data?"))
        << ui.shownText(QStringLiteral("messageText")).toStdString();
    ASSERT_TRUE(ok(ui.press(QStringLiteral("confirmButton"))));
    ui.disconnect();

    finishesCleanly(process);
    EXPECT_FALSE(systemProxyEnabled(run)) << run.shellLog().constData();
    EXPECT_GT(run.shellLog().lastIndexOf(R"("method":"StopProxy")"),
        run.shellLog().lastIndexOf(R"("method":"StartProxy")"))
        << run.shellLog().constData();
    EXPECT_TRUE(eventually([&] { return processGone(kernels.front()); }));
    kernelStoppedBeforeTheEnd(process);
    EXPECT_FALSE(QFileInfo::exists(run.appPaths().databasePath()));
    EXPECT_FALSE(run.storedPreferences().contains(QStringLiteral("config")))
        << readRunFile(run.preferencesPath()).constData();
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
        run.setKernelControl(false, R"("getProxies": {"crash": true})");
        QProcess process;
        run.start(process);
        ASSERT_TRUE(process.waitForStarted(kPatienceMs));
        QByteArray seen;
        // The group refresh's first answer: null, since the kernel died on the request.
        ASSERT_TRUE(waitForLine(process, "[GlobalModeDebug]", seen))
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
        ASSERT_TRUE(process.waitForFinished(kPatienceMs)) << "the exit hung:\n" << seen.constData();
        seen += process.readAllStandardOutput();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << process.readAllStandardError().constData();
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        const qsizetype exitLine = seen.indexOf("[APP] exit\n");
        ASSERT_GE(exitLine, 0) << seen.constData();
        EXPECT_EQ(seen.mid(exitLine), "[APP] exit\n") << "the app ran on after its exit:\n"
                                                      << seen.constData();
    }
}

// Auto-run off, the current profile's override script never ends, and start-up's apply runs it.
// Exit through the tray while it runs ends the process at once, with 0, its evaluator gone,
// and the setting changed just before it saved; a launch right after comes up (the single-instance
// lock is free), and a termination request ends it as fast; the next launch comes up again.
TEST(RunnerEndToEnd, ExitAndTerminationEndTheClientAtOnceWhileAScriptRunsWithoutEnd)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    const quenzit::Config config;
    seedOneProfile(run, config, "function main(c) { for (;;) {} }");
    ASSERT_EQ(config.patchClashConfig.mode, quenzit::Mode::rule);

    // Launched, connected to its kernel and evaluating the script: the evaluator's process id.
    const auto launch = [&](QProcess& process, QByteArray& seen) -> std::optional<qint64> {
        run.start(process);
        if (!process.waitForStarted(kPatienceMs)) {
            ADD_FAILURE() << "the runner did not start";
            return std::nullopt;
        }
        if (!waitForLine(process, "[Core] connected\n", seen)) {
            ADD_FAILURE() << "the kernel never connected:\n"
                          << seen.constData() << process.readAllStandardError().constData();
            return std::nullopt;
        }
        std::vector<qint64> evaluators;
        if (!eventually([&] {
                seen += process.readAllStandardOutput();
                evaluators = childrenNamed(process.processId(), "quenzitScript");
                return evaluators.size() == 1;
            })) {
            ADD_FAILURE() << "no evaluator runs the script:\n" << seen.constData();
            return std::nullopt;
        }
        return evaluators.front();
    };
    // Ended long before the script's own limit (60 s), which an exit that waited for the
    // evaluation would take whole, with 0, through the exit path, its evaluator gone. The bound is
    // half that limit: it tells the two apart however crowded the machine, where seconds do not.
    const auto endedAtOnce = [&](QProcess& process, QByteArray& seen, const QElapsedTimer& since,
                                 qint64 evaluator) {
        ASSERT_TRUE(process.waitForFinished(120000)) << "the process never ended";
        EXPECT_LT(since.elapsed(), 30000) << "the process ended " << since.elapsed() << " ms after the exit";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        seen += process.readAllStandardOutput();
        EXPECT_TRUE(seen.contains("[APP] exit\n")) << seen.constData();
        // Cancelled, not failed: the user is told nothing of it.
        EXPECT_FALSE(seen.contains("[APP] message: ")) << seen.constData();
        EXPECT_TRUE(processGone(evaluator)) << "the evaluator outlived its client";
        kernelStoppedBeforeTheEnd(process);
    };

    {
        SCOPED_TRACE("exit through the tray");
        QProcess process;
        QByteArray seen;
        const std::optional<qint64> evaluator = launch(process, seen);
        ASSERT_TRUE(evaluator);
        ASSERT_TRUE(eventually([&] { return trayShown(run); })) << run.shellLog().constData();
        // The mode changed just before: its save is still waiting for its delay when the exit
        // comes.
        run.writeControl(R"({"id": 1, "choose": "global"}, {"id": 2, "choose": "exit"})");
        ASSERT_TRUE(eventually([&] { return !trayShown(run); })) << run.shellLog().constData();
        QElapsedTimer since;
        since.start();
        endedAtOnce(process, seen, since, *evaluator);
        const std::optional<quenzit::Config> stored = run.storedConfig();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->patchClashConfig.mode, quenzit::Mode::global) << "the exit lost a save";
    }
    {
        SCOPED_TRACE("a termination request, in a launch right after the exit");
        run.writeControl({});
        QProcess process;
        QByteArray seen;
        const std::optional<qint64> evaluator = launch(process, seen);
        ASSERT_TRUE(evaluator);
        EXPECT_FALSE(seen.contains("another instance runs")) << seen.constData();
        QElapsedTimer since;
        since.start();
        process.terminate();
        endedAtOnce(process, seen, since, *evaluator);
    }
    {
        SCOPED_TRACE("a launch right after the termination");
        QProcess process;
        QByteArray seen;
        ASSERT_TRUE(launch(process, seen));
        EXPECT_FALSE(seen.contains("another instance runs")) << seen.constData();
        terminateCleanly(process);
    }
}

// A database that is not one any more ends the start on the error screen, which says so plainly in
// the catalogue's words (the file's place and SQLite's reason are in the log, not on the screen);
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

    useEnglish(run);

    QProcess process;
    run.start(process, true);
    ScreenSession ui;
    ASSERT_TRUE(ok(ui.connectTo(run.driverSocketPath())));
    EXPECT_TRUE(eventually([&] {
        return ui.shownText(QStringLiteral("errorText"))
            .startsWith(QStringLiteral("Local data is damaged: the profile database cannot be read."));
    })) << ui.shownText(QStringLiteral("errorText")).toStdString();
    for (const QString& detail :
        {QDir::toNativeSeparators(database), QStringLiteral("file is not a database")})
        EXPECT_FALSE(ui.shownText(QStringLiteral("errorText")).contains(detail))
            << ui.shownText(QStringLiteral("errorText")).toStdString();
    ui.disconnect();
    QByteArray printed;
    // No event loop turns here: the client's output is waited for.
    EXPECT_TRUE(eventually([&] {
        process.waitForReadyRead(100);
        printed += process.readAllStandardOutput();
        return printed.contains("cannot be read (") && printed.contains("file is not a database");
    })) << printed.constData();
    EXPECT_TRUE(printed.contains(QDir::toNativeSeparators(database).toUtf8())) << printed.constData();
    EXPECT_TRUE(kernelChildren(process.processId()).empty()) << "the error screen started a kernel";
    terminateCleanly(process);
    EXPECT_EQ(readRunFile(database), damaged);
    EXPECT_EQ(readRunFile(run.appPaths().getProfilePath(1700000000001)), profileFile);
}

// A signed-in user is connected when the kernel process dies under the client (the stand-in is
// told to end abnormally on its next traffic sample, as a kernel does on a configuration it
// cannot take). The home stops showing the connection, the system proxy no longer points at the
// dead port, the user reads one message in words from the catalogue, and the client does not
// start the kernel again by itself. Pressing the power button again tries once more: the new
// kernel dies the same way, with the same outcome and no loop.
TEST(RunnerEndToEnd, AKernelThatDiesWhileConnectedEndsTheConnectionAndTellsTheUserOnce)
{
    AccountFake account;
    ASSERT_TRUE(account.start());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    account.serve(run);
    useEnglish(run);
    QProcess process;
    run.start(process, true);
    ASSERT_TRUE(process.waitForStarted(kPatienceMs));
    ScreenSession ui;
    ASSERT_TRUE(ok(ui.connectTo(run.driverSocketPath())));
    QByteArray output;
    // No event loop turns here: the client's output is polled.
    const auto printed = [&] {
        while (process.waitForReadyRead(0)) { }
        output += process.readAllStandardOutput();
        return output;
    };
    // The power button, pressed once; the account's notice, open over the home, is closed first.
    const auto pressPower = [&] { return ok(ui.press(QStringLiteral("powerButton"))); };
    const auto homeState = [&] { return ui.shownText(QStringLiteral("powerState")); };
    const QString connected = QStringLiteral("已连接");
    const QString stopped = quenzit::AppLocalizations().coreStopped();

    ASSERT_TRUE(ok(ui.signIn()));
    ASSERT_TRUE(eventually([&] { return run.kernelRequests().contains("setupConfig"); }));
    // A press before start-up is through is dropped, as the client does for a user. The account's
    // notice opens over the home once its text has come: the user reads it and closes it first.
    ASSERT_TRUE(waitForLine(process, "[APP] start-up done\n", output)) << output.constData();
    ASSERT_TRUE(ok(ui.waitShown(QStringLiteral("noticeClose"))));
    ASSERT_TRUE(ok(ui.closeNotice()));

    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        if (attempt == 1) {
            ASSERT_TRUE(pressPower());
            ASSERT_TRUE(eventually([&] { return systemProxyEnabled(run) && homeState() == connected; }))
                << homeState().toStdString() << run.shellLog().constData() << printed().constData();
            ASSERT_EQ(kernelChildren(process.processId()).size(), 1u);
            // From the next traffic sample on, the kernel dies on receipt.
            run.setKernelControl(false, R"("getTraffic": {"crash": true})");
        } else {
            // The press restarts the kernel, which dies on the start's first sample.
            ASSERT_TRUE(pressPower());
            ASSERT_TRUE(eventually([&] {
                return run.kernelRequests().count("\"method\":\"initClash\"") == 2;
            })) << run.kernelRequests().constData();
        }
        EXPECT_TRUE(eventually([&] { return printed().count("kernel lost: core done") == attempt; }))
            << printed().constData();
        EXPECT_TRUE(eventually([&] { return !systemProxyEnabled(run); })) << run.shellLog().constData();
        EXPECT_GT(run.shellLog().lastIndexOf(R"("method":"StopProxy")"),
            run.shellLog().lastIndexOf(R"("method":"StartProxy")"))
            << run.shellLog().constData();
        EXPECT_TRUE(eventually([&] { return homeState() == QStringLiteral("未连接"); }))
            << homeState().toStdString();
        EXPECT_TRUE(eventually([&] { return kernelChildren(process.processId()).empty(); }))
            << "the dead kernel is not restarted by itself";
        if (attempt == 1) {
            EXPECT_TRUE(eventually([&] { return ui.shownText(QStringLiteral("statusText")) == stopped; }))
                << ui.shownText(QStringLiteral("statusText")).toStdString();
        }
    }
    EXPECT_EQ(run.kernelRequests().count("\"method\":\"initClash\""), 2)
        << "one kernel start per press, no loop:\n"
        << run.kernelRequests().constData();
    EXPECT_EQ(printed().count("kernel lost"), 2) << printed().constData();
    EXPECT_FALSE(systemProxyEnabled(run));
    EXPECT_EQ(process.state(), QProcess::Running);
    ui.disconnect();
    terminateCleanly(process);
}

// A normal exit is no kernel crash. Whether the tray's exit entry or a termination request ends
// the client, with the proxy started or not, the kernel the exit stops leaves no crash line in the
// diagnostic log (which a report to support carries) and no lost kernel (with its notice) in the
// client's output. A kernel killed under a started proxy still gives one of each, and the exit
// after it adds none.
TEST(RunnerEndToEnd, ANormalExitIsNoCrashAndAKilledKernelIsOne)
{
    enum class End { exitEntry, termination };
    struct Case {
        const char* name;
        bool started;
        bool killKernel;
        End end;
    } cases[] = {
        {"the exit entry, not started", false, false, End::exitEntry},
        {"the exit entry, started", true, false, End::exitEntry},
        {"a termination request, not started", false, false, End::termination},
        {"a termination request, started", true, false, End::termination},
        {"the kernel killed while started, then a termination request", true, true, End::termination},
    };
    const QByteArray crashLine = "[ERROR] [Core] crash message=";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        AppRun run(home);
        seedOneProfile(run);
        QProcess process;
        QByteArray output;
        ASSERT_TRUE(run.startReady(process, output));
        QByteArray errors;
        const auto read = [&] {
            while (process.waitForReadyRead(0)) { }
            output += process.readAllStandardOutput();
            errors += process.readAllStandardError();
        };
        const std::vector<qint64> kernels = kernelChildren(process.processId());
        ASSERT_EQ(kernels.size(), 1u);
        if (c.started) {
            run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
            ASSERT_TRUE(eventually([&] { return systemProxyEnabled(run); })) << run.shellLog().constData();
        }
        const int crashes = c.killKernel ? 1 : 0;
        if (c.killKernel) {
            ::kill(pid_t(kernels.front()), SIGKILL);
            EXPECT_TRUE(eventually([&] {
                read();
                return output.contains("kernel lost") && errors.contains(crashLine);
            })) << output.constData()
                << errors.constData();
        }
        if (c.end == End::exitEntry) {
            run.writeControl(R"({"id": 2, "choose": "exit"})");
            finishesCleanly(process);
        } else {
            terminateCleanly(process);
        }
        read();
        EXPECT_TRUE(output.contains("[APP] exit\n")) << output.constData();
        EXPECT_TRUE(eventually([&] { return processGone(kernels.front()); }));
        EXPECT_EQ(output.count("kernel lost"), crashes) << output.constData();
        EXPECT_EQ(errors.count(crashLine), crashes) << errors.constData();
        EXPECT_EQ(run.diagnosticLog().count(crashLine), crashes) << run.diagnosticLog().constData();
    }
}

// The colours come from the theme settings: with a brown seed stored, the title bar is tinted
// with the secondary role of the scheme generated from it (light, as stored), not the baseline's.
TEST(RunnerEndToEnd, TheStoredThemeColourTintsTheWindowFromTheFirstFrame)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    quenzit::Config config;
    config.themeProps.primaryColor = 0xFF795548;
    config.themeProps.themeMode = quenzit::ThemeMode::light;
    run.seedSettings(config);
    QProcess process;
    run.start(process, true);
    ASSERT_TRUE(process.waitForStarted(kPatienceMs));
    ScreenSession ui;
    ASSERT_TRUE(ok(ui.connectTo(run.driverSocketPath())));

    // The colour as the driver reads it, "#rrggbb" or "#aarrggbb": its red, green and blue.
    const auto headerRgb = [&]() -> std::optional<std::uint32_t> {
        const QString text = ui.read(QStringLiteral("windowHeader"), QStringLiteral("color")).toString();
        bool parsed = false;
        const std::uint32_t value = text.mid(1).toUInt(&parsed, 16);
        if (!text.startsWith(QLatin1Char('#')) || !parsed)
            return std::nullopt;
        return value & 0xFFFFFFu;
    };
    const auto secondaryOf = [](quenzit::Argb seed) {
        return quenzit::generateColorScheme(seed, false, quenzit::SchemeVariant::content)
                   .color(quenzit::ColorRole::secondary)
            & 0xFFFFFFu;
    };
    const std::uint32_t expected = secondaryOf(0xFF795548);
    ASSERT_NE(expected, secondaryOf(quenzit::kDefaultPrimaryColor));
    ASSERT_TRUE(eventually([&] { return headerRgb().has_value(); }));
    EXPECT_TRUE(eventually([&] { return headerRgb() == expected; }))
        << std::hex << headerRgb().value_or(0) << " against " << expected;
    terminateCleanly(process);
}

// Connected, the apply that follows the start runs a 3-second script when the kernel dies. That
// apply ends with its kernel: the next Start restarts the kernel, whose first requests initialise
// it, loads the configuration once, tells no refusal and connects; the user was told of the loss
// and of nothing else.
TEST(RunnerEndToEnd, AStartAfterTheKernelsLossDuringAnApplyConnectsWithoutARefusal)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    useEnglish(run);
    run.setKernelControl(false);
    seedOneProfile(run, {},
        R"(function main(c){ const end = Date.now() + 3000; while (Date.now() < end) {} return c; })");
    QProcess process;
    QByteArray seen;
    ASSERT_TRUE(run.startReady(process, seen));
    // Start-up's own apply has loaded the configuration.
    ASSERT_TRUE(eventually([&] { return kernelMethodsOf(run).contains(QStringLiteral("setupConfig")); }))
        << seen.constData();

    run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
    ASSERT_TRUE(eventually([&] { return systemProxyEnabled(run); })) << run.shellLog().constData();
    // The forced apply that follows the start: the kernel parses the profile, the script runs.
    ASSERT_TRUE(eventually([&] { return kernelMethodsOf(run).count(QStringLiteral("getConfig")) == 2; }))
        << kernelMethodsOf(run).join(QLatin1String(", ")).toStdString();
    ASSERT_TRUE(killKernel(process, seen));
    EXPECT_TRUE(eventually([&] { return !systemProxyEnabled(run); }));
    // The script ends on its own; its apply goes nowhere.
    ASSERT_TRUE(eventually([&] {
        toldIn(process, seen);
        return seen.contains("[APP] apply failed ===> dropped");
    })) << seen.constData();

    QStringList sent;
    ASSERT_TRUE(trayStartConnectsOnAFreshKernel(run, 2, seen, sent));
    EXPECT_EQ(sent.count(QStringLiteral("setupConfig")), 1) << sent.join(QLatin1String(", ")).toStdString();
    EXPECT_LT(sent.indexOf(QStringLiteral("setupConfig")), sent.indexOf(QStringLiteral("startListener")));
    EXPECT_EQ(toldIn(process, seen), QList<QByteArray> {quenzit::AppLocalizations().coreStopped().toUtf8()})
        << seen.constData();
    terminateCleanly(process);
}

// The kernel lost, and the next one slow to connect: Start shows starting at once (the tray offers
// "Stop"), and choosing Stop then stops that start and the bring-up it began, leaving no kernel,
// nothing listening or routed; the next Start brings one fresh kernel up and connects.
TEST(RunnerEndToEnd, AStartAfterTheKernelsLossShowsStartingAtOnceAndRestartsOnce)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    useEnglish(run);
    run.setKernelControl(false);
    seedOneProfile(run);
    QProcess process;
    QByteArray seen;
    ASSERT_TRUE(run.startReady(process, seen));
    run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
    ASSERT_TRUE(eventually([&] { return systemProxyEnabled(run); })) << run.shellLog().constData();
    ASSERT_TRUE(killKernel(process, seen));
    ASSERT_TRUE(eventually([&] { return lastTrayDrawing(run).menu.contains(QStringLiteral("Start")); }));

    run.setKernelControl(false, {}, 3000);
    const qsizetype before = kernelMethodsOf(run).size();
    run.writeControl(R"({"id": 2, "choose": "toggleStart"})");
    // Shown while the new kernel has not yet connected.
    ASSERT_TRUE(eventually([&] { return lastTrayDrawing(run).menu.contains(QStringLiteral("Stop")); }))
        << lastTrayDrawing(run).menu.join(QLatin1String(", ")).toStdString();
    EXPECT_TRUE(kernelMethodsOf(run, before).isEmpty()) << "shown only once the kernel was up";
    EXPECT_TRUE(lastTrayDrawing(run).icon.contains("status_1")) << lastTrayDrawing(run).icon.constData();

    run.writeControl(R"({"id": 3, "choose": "toggleStart"})");
    ASSERT_TRUE(eventually([&] { return lastTrayDrawing(run).menu.contains(QStringLiteral("Start")); }));
    // The Stop ends the bring-up that Start began: the kernel being brought up is stopped, and
    // nothing reached it but its initialisation.
    EXPECT_TRUE(eventually([&] { return kernelChildren(process.processId()).empty(); }));
    for (const QString& method : kernelMethodsOf(run, before))
        EXPECT_TRUE(method == QLatin1String("getIsInit") || method == QLatin1String("initClash"))
            << kernelMethodsOf(run, before).join(QLatin1String(", ")).toStdString();
    EXPECT_FALSE(systemProxyEnabled(run));
    // The next Start brings a fresh kernel up, once, and connects on it.
    QStringList sent;
    ASSERT_TRUE(trayStartConnectsOnAFreshKernel(run, 4, seen, sent));
    EXPECT_EQ(sent.count(QStringLiteral("getIsInit")), 1) << sent.join(QLatin1String(", ")).toStdString();
    EXPECT_EQ(kernelChildren(process.processId()).size(), 1u);
    terminateCleanly(process);
}
