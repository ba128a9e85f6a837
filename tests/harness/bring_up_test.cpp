// The kernel's bring-up (start, connect, initialise) through the real runner and the stand-in
// kernel: it has one bound and one outcome, for start-up, a Start and a restart alike. A kernel
// that is slow to initialise is waited for; one that never answers, ends, or cannot have its files
// written ends the start, told once in words that say which, and the next Start brings a fresh one
// up. What the client asks of a kernel coming up reaches it once it is up.
#include "app_run.h"

#include "l10n/app_localizations.h"

using namespace quenzit::e2e;

namespace {

// The tray's Start (or Stop), as its step `id`.
void bringUpPressStart(AppRun& run, int id)
{
    run.writeControl(QStringLiteral(R"({"id": %1, "choose": "toggleStart"})").arg(id).toUtf8());
}

bool bringUpTrayOffers(const AppRun& run, const char* label)
{
    return lastTrayDrawing(run).menu.contains(QString::fromLatin1(label));
}

// How many of the client's messages so far contain `text`.
qsizetype bringUpToldCount(QProcess& process, QByteArray& seen, const QString& text)
{
    qsizetype count = 0;
    for (const QByteArray& message : toldIn(process, seen))
        count += message.contains(text.toUtf8());
    return count;
}

// The kernel received `method` at or after its `from`-th request.
bool bringUpKernelGot(const AppRun& run, const char* method, qsizetype from = 0)
{
    return kernelMethodsOf(run, from).contains(QString::fromLatin1(method));
}

enum class BringUpWhen { startUp, restart };

struct SilentCase {
    BringUpWhen moment;
    const char* method;
    // How late the kernel answers it; never when negative.
    int answerMs;
};

void PrintTo(const SilentCase& c, std::ostream* out)
{
    *out << (c.moment == BringUpWhen::startUp ? "start-up's kernel, " : "a restart's kernel, ") << c.method
         << (c.answerMs < 0 ? " never answered" : " answered late");
}

class AnInitialisationAnsweredLateOrNever : public ::testing::TestWithParam<SilentCase> { };

// Start is pressed while the kernel being brought up (start-up's own, or the one a Start brings
// up after the last one was killed) has not answered its initialisation. Answered 12 s late, the
// start waits for it and connects on the loaded configuration, nothing told. Never answered, the
// start ends at the bring-up's bound, told once that the core did not respond, and that kernel is
// stopped; the next Start brings a fresh kernel up and connects.
TEST_P(AnInitialisationAnsweredLateOrNever, TheStartConnectsOrEndsWithinTheBoundToldOnce)
{
    const SilentCase c = GetParam();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    useEnglish(run);
    seedOneProfile(run);
    const QByteArray control = c.answerMs < 0
        ? QStringLiteral(R"("%1": {"noReply": true})").arg(QString::fromLatin1(c.method)).toUtf8()
        : QStringLiteral(R"("%1": {"delayMs": %2})")
              .arg(QString::fromLatin1(c.method))
              .arg(c.answerMs)
              .toUtf8();
    const QString stopped = quenzit::AppLocalizations().coreStopped();
    const QString silent = quenzit::AppLocalizations().coreNoAnswer();
    QProcess process;
    QByteArray seen;
    qsizetype before = 0;
    int id = 1;
    if (c.moment == BringUpWhen::startUp) {
        run.setKernelControl(false, control);
        run.start(process);
        ASSERT_TRUE(process.waitForStarted(kPatienceMs));
    } else {
        ASSERT_TRUE(run.startReady(process, seen));
        bringUpPressStart(run, id++);
        ASSERT_TRUE(eventually([&] { return systemProxyEnabled(run); })) << run.shellLog().constData();
        run.setKernelControl(false, control);
        ASSERT_TRUE(killKernel(process, seen));
        ASSERT_TRUE(eventually([&] { return bringUpTrayOffers(run, "Start"); }));
        ASSERT_TRUE(eventually([&] { return bringUpToldCount(process, seen, stopped) == 1; }))
            << seen.constData();
        before = kernelMethodsOf(run).size();
        bringUpPressStart(run, id++);
    }
    ASSERT_TRUE(eventually([&] { return bringUpKernelGot(run, c.method, before); }))
        << kernelMethodsOf(run, before).join(QLatin1String(", ")).toStdString() << "\n"
        << seen.constData();
    if (c.moment == BringUpWhen::startUp)
        bringUpPressStart(run, id++);
    const qsizetype toldBefore = toldIn(process, seen).size();

    if (c.answerMs >= 0) {
        ASSERT_TRUE(eventually([&] {
            return systemProxyEnabled(run) && lastTrayDrawing(run).icon.contains("status_2");
        })) << kernelMethodsOf(run, before).join(QLatin1String(", ")).toStdString()
            << "\n"
            << seen.constData();
        EXPECT_FALSE(run.kernelLoads().isEmpty()) << "connected on the loaded configuration";
        EXPECT_EQ(toldIn(process, seen).size(), toldBefore) << "nothing told:\n" << seen.constData();
        terminateCleanly(process);
        return;
    }

    // Ended by the bring-up's bound (its exact length is the unit tests' to judge): told that the
    // core did not respond, which only that bound tells.
    ASSERT_TRUE(eventually([&] { return bringUpTrayOffers(run, "Start"); })) << seen.constData();
    EXPECT_TRUE(eventually([&] { return kernelChildren(process.processId()).empty(); }))
        << "that kernel was stopped";
    EXPECT_EQ(bringUpToldCount(process, seen, silent), 1) << seen.constData();
    EXPECT_EQ(toldIn(process, seen).size(), toldBefore + 1) << "told once:\n" << seen.constData();
    EXPECT_FALSE(systemProxyEnabled(run));
    ASSERT_TRUE(waitForLine(process, "[APP] start-up done\n", seen)) << seen.constData();

    // Mended: the next Start brings a fresh kernel up and connects on it.
    run.setKernelControl(false);
    QStringList sent;
    ASSERT_TRUE(trayStartConnectsOnAFreshKernel(run, id++, seen, sent));
    EXPECT_EQ(kernelChildren(process.processId()).size(), 1u);
    EXPECT_EQ(toldIn(process, seen).size(), toldBefore + 1) << "nothing more told:\n" << seen.constData();
    terminateCleanly(process);
    EXPECT_FALSE(systemProxyEnabled(run));
}

std::string silentCaseName(const ::testing::TestParamInfo<SilentCase>& info)
{
    const SilentCase& c = info.param;
    return std::string(c.moment == BringUpWhen::startUp ? "AtStartUp" : "UnderARestart") + c.method
        + (c.answerMs < 0 ? "NeverAnswered" : "AnsweredLate");
}

INSTANTIATE_TEST_SUITE_P(BringUp, AnInitialisationAnsweredLateOrNever,
    ::testing::Values(SilentCase {BringUpWhen::startUp, "initClash", 12000},
        SilentCase {BringUpWhen::startUp, "getIsInit", -1},
        SilentCase {BringUpWhen::restart, "getIsInit", -1},
        SilentCase {BringUpWhen::restart, "initClash", -1}),
    silentCaseName);

class StartUpsKernelEndingWithAutoRun : public ::testing::TestWithParam<const char*> { };

// Auto-run on, start-up's kernel ends on receipt of a request of its initialisation. Start-up is
// done all the same, the tray offers Start within a few seconds with no kernel left, the user is
// told once that the core stopped, and the next Start connects on a fresh kernel.
TEST_P(StartUpsKernelEndingWithAutoRun, StartUpEndsToldOnceAndTheNextStartConnects)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    useEnglish(run);
    quenzit::Config config;
    config.appSettingProps.autoRun = true;
    seedOneProfile(run, config);
    run.setKernelControl(false, QStringLiteral(R"("%1": {"crash": true})").arg(GetParam()).toUtf8());
    QProcess process;
    run.start(process);
    ASSERT_TRUE(process.waitForStarted(kPatienceMs));
    QByteArray seen;
    ASSERT_TRUE(waitForLine(process, "[APP] start-up done\n", seen)) << seen.constData();
    const QString stopped = quenzit::AppLocalizations().coreStopped();
    ASSERT_TRUE(eventually([&] { return bringUpToldCount(process, seen, stopped) == 1; }))
        << seen.constData();
    EXPECT_TRUE(eventually([&] { return bringUpTrayOffers(run, "Start"); }));
    EXPECT_TRUE(eventually([&] { return kernelChildren(process.processId()).empty(); }));
    EXPECT_FALSE(systemProxyEnabled(run));
    EXPECT_FALSE(bringUpKernelGot(run, "setupConfig")) << "nothing but its initialisation reached it";

    run.setKernelControl(false);
    QStringList sent;
    ASSERT_TRUE(trayStartConnectsOnAFreshKernel(run, 1, seen, sent));
    EXPECT_TRUE(sent.contains(QStringLiteral("setupConfig")));
    EXPECT_EQ(toldIn(process, seen).size(), 1) << seen.constData();
    terminateCleanly(process);
}

INSTANTIATE_TEST_SUITE_P(BringUp, StartUpsKernelEndingWithAutoRun,
    ::testing::Values("getIsInit", "initClash"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string("On_") + info.param; });

// The geo-data files the initialisation writes into the app's home cannot be written (one of them
// is a link into a folder that is not there). At start-up and at each Start the user is told that
// the core could not be initialised and why, naming the file; never that it did not respond.
TEST(BringUp, AnInitialisationWhoseFilesCannotBeWrittenIsToldWithItsCause)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    useEnglish(run);
    seedOneProfile(run);
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("nowhere/GEOIP.metadb")),
        QDir(run.appHome()).filePath(QStringLiteral("GEOIP.metadb"))));
    QProcess process;
    run.start(process);
    ASSERT_TRUE(process.waitForStarted(kPatienceMs));
    QByteArray seen;
    ASSERT_TRUE(waitForLine(process, "[APP] start-up done\n", seen)) << seen.constData();
    const QString cause = quenzit::AppLocalizations().coreInitFailed(QString());
    ASSERT_TRUE(eventually([&] { return bringUpToldCount(process, seen, cause) == 1; })) << seen.constData();
    EXPECT_EQ(bringUpToldCount(process, seen, QStringLiteral("GEOIP.metadb")), 1) << seen.constData();

    // Told with its cause, never after a time-out: that would be told as no answer (checked below).
    bringUpPressStart(run, 1);
    ASSERT_TRUE(eventually([&] { return bringUpToldCount(process, seen, cause) == 2; })) << seen.constData();
    EXPECT_TRUE(eventually([&] { return bringUpTrayOffers(run, "Start"); }));
    EXPECT_TRUE(eventually([&] { return kernelChildren(process.processId()).empty(); }));
    EXPECT_EQ(bringUpToldCount(process, seen, quenzit::AppLocalizations().coreNoAnswer()), 0)
        << seen.constData();
    EXPECT_EQ(toldIn(process, seen).size(), 2) << seen.constData();
    EXPECT_FALSE(bringUpKernelGot(run, "initClash")) << "not sent when its files are missing";
    terminateCleanly(process);
}

// Connected; the kernel is killed; its successor refuses the configuration the Start's bring-up
// carries. That kernel is up once its initialisation ended, so the failed start stops its
// listener as on any kernel that is up: it hears "stopListener" after "startListener".
TEST(BringUp, ARefusedConfigurationUnderARestartStopsThatKernelsListener)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    useEnglish(run);
    seedOneProfile(run);
    QProcess process;
    QByteArray seen;
    ASSERT_TRUE(run.startReady(process, seen));
    bringUpPressStart(run, 1);
    ASSERT_TRUE(eventually([&] { return systemProxyEnabled(run); })) << run.shellLog().constData();
    run.setKernelControl(false, R"("setupConfig": {"reply": "yaml: line 1: could not find expected ':'"})");
    ASSERT_TRUE(killKernel(process, seen));
    ASSERT_TRUE(eventually([&] { return bringUpTrayOffers(run, "Start"); }));
    const qsizetype before = kernelMethodsOf(run).size();
    bringUpPressStart(run, 2);
    ASSERT_TRUE(eventually([&] {
        return bringUpToldCount(process, seen, QStringLiteral("could not find expected")) == 1;
    })) << seen.constData();
    const auto listenerStopped = [&] {
        const QStringList sent = kernelMethodsOf(run, before);
        return sent.contains(QStringLiteral("startListener"))
            && sent.lastIndexOf(QStringLiteral("stopListener"))
            > sent.lastIndexOf(QStringLiteral("startListener"));
    };
    EXPECT_TRUE(eventually(listenerStopped))
        << kernelMethodsOf(run, before).join(QLatin1String(", ")).toStdString();
    EXPECT_TRUE(eventually([&] { return bringUpKernelGot(run, "resetTraffic", before); }));
    EXPECT_TRUE(bringUpTrayOffers(run, "Start"));
    EXPECT_FALSE(systemProxyEnabled(run));
    terminateCleanly(process);
}

// The kernel's log switched on, and start-up's kernel taking 12 s over its initialisation: the
// log switch, asked as start-up begins, reaches the kernel once it is up.
TEST(BringUp, TheLogSwitchReachesAKernelThatTookLongToInitialise)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    quenzit::Config config;
    config.appSettingProps.openLogs = true;
    seedOneProfile(run, config);
    run.setKernelControl(false, R"("initClash": {"delayMs": 12000})");
    QProcess process;
    run.start(process);
    ASSERT_TRUE(process.waitForStarted(kPatienceMs));
    QByteArray seen;
    ASSERT_TRUE(waitForLine(process, "[APP] start-up done\n", seen)) << seen.constData();
    ASSERT_TRUE(eventually([&] { return bringUpKernelGot(run, "startLog"); }))
        << kernelMethodsOf(run).join(QLatin1String(", ")).toStdString() << "\n"
        << seen.constData();
    const QStringList sent = kernelMethodsOf(run);
    EXPECT_GT(sent.indexOf(QStringLiteral("startLog")), sent.indexOf(QStringLiteral("initClash")))
        << sent.join(QLatin1String(", ")).toStdString();
    EXPECT_FALSE(seen.contains("timeout no kernel connection")) << seen.constData();
    terminateCleanly(process);
}

// Signed in, the user has "Clear Data" asking for confirmation when a Start is bringing a kernel
// up that takes its time to initialise. Confirmed, the client ends at once through its exit path,
// with nothing told about the database it closed.
TEST(BringUp, ClearDataDuringABringUpEndsTheClientAtOnce)
{
    AccountFake account;
    ASSERT_TRUE(account.start());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    useEnglish(run);
    quenzit::Config config;
    config.appSettingProps.developerMode = true;
    run.seedSettings(config);
    QProcess process;
    ScreenSession ui;
    ASSERT_TRUE(account.startSignedIn(run, process, ui));
    QByteArray seen;
    ASSERT_TRUE(waitForLine(process, "[APP] start-up done\n", seen)) << seen.constData();
    ASSERT_TRUE(ok(openClearData(ui)));

    // The kernel goes; the Start brings up one that answers its initialisation 20 s late.
    run.setKernelControl(false, R"("getIsInit": {"delayMs": 20000})");
    ASSERT_TRUE(killKernel(process, seen));
    ASSERT_TRUE(eventually([&] { return bringUpTrayOffers(run, "Start"); }));
    const qsizetype before = kernelMethodsOf(run).size();
    bringUpPressStart(run, 1);
    ASSERT_TRUE(eventually([&] { return bringUpKernelGot(run, "getIsInit", before); })) << seen.constData();

    // The bring-up has 15 s from here before it fails, and would succeed only after 20 s. A clear
    // that waited for it would exit after its outcome; one that goes on at once ends it unwanted.
    toldIn(process, seen);
    const qsizetype atConfirm = seen.size();
    ASSERT_TRUE(ok(ui.press(QStringLiteral("confirmButton"))));
    ui.disconnect();
    finishesCleanly(process);
    toldIn(process, seen);
    const QByteArray afterConfirm = seen.mid(atConfirm);
    EXPECT_TRUE(afterConfirm.contains("[APP] exit")) << afterConfirm.constData();
    EXPECT_FALSE(afterConfirm.contains("init result: true")) << afterConfirm.constData();
    for (const QByteArray& line : afterConfirm.split('\n')) {
        if (line.contains("kernel not brought up")) {
            EXPECT_TRUE(line.endsWith("nobody wants it any more")) << afterConfirm.constData();
        }
    }
    for (const QByteArray& told : toldIn(process, seen))
        EXPECT_FALSE(told.contains("database")) << told.constData();
    EXPECT_FALSE(QFileInfo::exists(run.appPaths().databasePath()));
    EXPECT_FALSE(systemProxyEnabled(run));
    kernelStoppedBeforeTheEnd(process);
}

} // namespace
