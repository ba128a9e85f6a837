// Start-ups of the real runner that end early or stay out of sight: an unreadable preferences
// file, and a silent launch.
#include "app_run.h"

using namespace quenzit::e2e;

namespace {

// A preferences file cut off in the middle, as a crash during a write by hand might leave it.
constexpr const char* kUnreadablePreferences = R"({"version": 2, "config": "{\"appSetting)";

} // namespace

// After the first frame the app asks whether to clear the unreadable file; either answer ends the
// process with 0 before the kernel is ever connected. Cancel leaves the file as it was; Confirm
// sets it aside, and the next start begins with the defaults.
TEST(StartupEndToEnd, UnreadablePreferencesAskAfterTheFirstFrameAndEitherAnswerEnds)
{
    struct Case {
        const char* answer;
        bool setAside;
    };
    for (const Case& c : {Case {"cancelButton", false}, Case {"confirmButton", true}}) {
        SCOPED_TRACE(c.answer);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        AppRun run(home);
        writeRunFile(run.preferencesPath(), kUnreadablePreferences);
        QProcess process;
        run.start(process, true);
        QByteArray seen;
        ASSERT_TRUE(waitForLine(process, "[APP] main window ready\n", seen))
            << seen.constData() << process.readAllStandardError().constData();
        ScreenSession ui;
        ASSERT_TRUE(ok(ui.connectTo(run.driverSocketPath())));
        // The message box holds rich text: the question is one paragraph of it.
        EXPECT_TRUE(eventually([&] {
            return ui.shownText(QStringLiteral("messageText"))
                .contains("The cache is corrupt. Do you want to clear it?");
        })) << ui.shownText(QStringLiteral("messageText")).toStdString();
        ASSERT_TRUE(ok(ui.press(QString::fromLatin1(c.answer))));
        ui.disconnect();

        finishesCleanly(process);
        seen += process.readAllStandardOutput();
        EXPECT_FALSE(seen.contains("[Core] connected")) << seen.constData();
        EXPECT_TRUE(run.kernelRequests().isEmpty()) << run.kernelRequests().constData();

        const QStringList aside = run.setAside();
        if (!c.setAside) {
            EXPECT_EQ(readRunFile(run.preferencesPath()), kUnreadablePreferences);
            EXPECT_TRUE(aside.isEmpty()) << aside.join(' ').toStdString();
            continue;
        }
        ASSERT_EQ(aside.size(), 1) << aside.join(' ').toStdString();
        const QString asidePath = QFileInfo(run.preferencesPath()).dir().filePath(aside.front());
        EXPECT_EQ(readRunFile(asidePath), kUnreadablePreferences);

        QProcess next;
        QByteArray nextSeen;
        ASSERT_TRUE(run.startReady(next, nextSeen));
        const QJsonObject stored = run.storedPreferences();
        EXPECT_EQ(stored.value(QStringLiteral("version")).toInteger(), 2);
        EXPECT_EQ(run.storedSettingsBesideWindow(), quenzit::toJson(quenzit::Config {}).dump(1));
        EXPECT_EQ(readRunFile(asidePath), kUnreadablePreferences) << "the old file stays beside";
        terminateCleanly(next);
    }
}

// A silent launch never shows the window, not even for a frame, while the tray is drawn, the
// kernel connects and the initial status applies the profile; the tray still brings it up.
TEST(StartupEndToEnd, SilentLaunchKeepsTheWindowHiddenWhileTrayKernelAndStatusProceed)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    quenzit::Config config;
    config.appSettingProps.silentLaunch = true;
    seedOneProfile(run, config);
    QProcess process;
    QByteArray seen;
    ASSERT_TRUE(run.startReady(process, seen));
    EXPECT_TRUE(eventually([&] { return run.kernelLoads().contains("Seed HK"); }))
        << run.kernelRequests().constData();
    EXPECT_TRUE(eventually([&] { return trayShown(run); })) << run.shellLog().constData();
    seen += process.readAllStandardOutput();
    EXPECT_FALSE(seen.contains("[APP] main window shown")) << seen.constData();
    EXPECT_FALSE(seen.contains("[APP] main window ready")) << seen.constData();

    // The same watch sees the window once the tray's entry shows it.
    run.writeControl(R"({"id": 1, "choose": "show"})");
    EXPECT_TRUE(waitForLine(process, "[APP] main window shown\n", seen)) << seen.constData();

    run.writeControl(R"({"id": 1, "choose": "show"}, {"id": 2, "choose": "exit"})");
    finishesCleanly(process);
}

// The window is hidden (started silently here; closing it hides it the same way) and the user
// starts the app again, with no tray icon in reach: the second process ends with 0 and the
// running one brings its window back.
TEST(StartupEndToEnd, ASecondStartBringsTheHiddenWindowBack)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    quenzit::Config config;
    config.appSettingProps.silentLaunch = true;
    seedOneProfile(run, config);
    QProcess first;
    QByteArray seen;
    ASSERT_TRUE(run.startReady(first, seen));
    seen += first.readAllStandardOutput();
    ASSERT_FALSE(seen.contains("[APP] main window shown")) << seen.constData();

    QProcess second;
    run.start(second);
    ASSERT_TRUE(second.waitForFinished(kPatienceMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().contains("[APP] another instance runs"));
    EXPECT_TRUE(waitForLine(first, "[APP] main window shown\n", seen)) << seen.constData();
    EXPECT_TRUE(seen.contains("[APP] another start asked for the window")) << seen.constData();
    EXPECT_EQ(first.state(), QProcess::Running);
    terminateCleanly(first);
}

// A kernel that garbles its proxies report, naming the call each time, in replies longer than a
// pipe holds; the parser would quote each whole in its error. Start-up's group refresh takes each
// for no answer at once and start-up goes on while nothing reads the client's output: a line
// carrying the reply used to hold the client until whoever read its output had taken it.
TEST(StartupEndToEnd, GarbledProxiesReportsNamingTheirCallDoNotHoldStartUp)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    seedOneProfile(run);
    run.setKernelControl(false, R"("getProxies": {"raw": "{\"id\":\"{id}\", \"garbage", "padTo": 200000})");
    QProcess process;
    run.start(process);
    ASSERT_TRUE(process.waitForStarted(kPatienceMs));
    // No event loop turns and the process is not waited on, so its output stays in the pipe: the
    // kernel's request log tells how far start-up got. The providers come after the groups.
    EXPECT_TRUE(eventually([&] {
        return run.kernelRequests().contains(R"("method":"getExternalProviders")");
    })) << run.kernelRequests().constData();
    QByteArray seen;
    EXPECT_TRUE(waitForLine(process, "[APP] start-up done\n", seen))
        << seen.constData() << process.readAllStandardError().constData();
    EXPECT_GE(seen.count("[APP] Failed to parse transport data: "), 1) << seen.constData();
    for (const QByteArray& line : seen.split('\n'))
        EXPECT_LT(line.size(), 1000) << line.left(200).constData();
    terminateCleanly(process);
}
