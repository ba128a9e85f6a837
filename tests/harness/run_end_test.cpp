// A run ends whole, through the real runner and the stand-in kernel: the exit, a termination
// request and the sign-out while the kernel has not yet answered that it listens leave the system
// proxy off; a kernel that ends under the restart a Start began ends that start at once, told once
// that the core stopped, and the next Start connects on a fresh kernel.
#include "app_run.h"

#include "l10n/app_localizations.h"

#include <QJsonArray>

#include <csignal>

using namespace quenzit::e2e;

namespace {

// The shell control with the given tray steps, on Wi-Fi named "Home" or on a wired connection.
void writeShell(AppRun& run, const QByteArray& traySteps, bool onHomeWifi)
{
    run.writeControl(traySteps);
    QJsonObject control = QJsonDocument::fromJson(readRunFile(run.path("shell.json"))).object();
    control.insert(QStringLiteral("connectivity"),
        QJsonArray {onHomeWifi ? QStringLiteral("wifi") : QStringLiteral("ethernet")});
    control.insert(QStringLiteral("wlan"),
        QJsonObject {{QStringLiteral("interfaces"),
            QJsonArray {QJsonObject {{QStringLiteral("ssid"), QStringLiteral("Home")},
                {QStringLiteral("state"), onHomeWifi ? 1 : 0}}}}});
    writeRunFile(run.path("shell.json"), QJsonDocument(control).toJson(QJsonDocument::Compact));
}

// The system proxy was last asked off: no "StartProxy" after the last "StopProxy".
::testing::AssertionResult lastAskedOff(const AppRun& run)
{
    const QByteArray log = run.shellLog();
    const qsizetype stop = log.lastIndexOf(R"("method":"StopProxy")");
    const qsizetype start = log.lastIndexOf(R"("method":"StartProxy")");
    if (stop >= 0 && start < stop)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the system proxy was set after it was cleared:\n"
                                         << log.constData();
}

enum class Moment { afterStart, atPauseEnd, duringStartUpsLoad };
enum class Ending { exitEntry, termination };

struct PendingCase {
    Moment moment;
    Ending ending;
    int answerMs;
};

void PrintTo(const PendingCase& c, std::ostream* out)
{
    *out << (c.moment == Moment::afterStart  ? "after a start, "
            : c.moment == Moment::atPauseEnd ? "at the pause's end, "
                                             : "during start-up's load, ")
         << (c.ending == Ending::exitEntry ? "the tray's exit, " : "a termination request, ") << "answer in "
         << c.answerMs << " ms";
}

class ExitWhileTheListenerIsPending : public ::testing::TestWithParam<PendingCase> { };

// The kernel answers "startListener" late (as one binding its ports or bringing up TUN does). The
// user leaves, through the tray's exit or a termination request, while that answer is still to
// come: after a Start, or when the on-demand pause has just ended; or, with auto-run on, while the
// kernel is still to answer start-up's "setupConfig". Once the client has ended the system proxy
// is off, whatever the kernel had not yet answered.
TEST_P(ExitWhileTheListenerIsPending, TheSystemProxyIsOffOnceTheClientHasEnded)
{
    const PendingCase c = GetParam();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    quenzit::Config config;
    config.excludeSSIDs = {"Home"};
    config.appSettingProps.autoRun = c.moment == Moment::duringStartUpsLoad;
    seedOneProfile(run, config);
    writeShell(run, {}, false);
    QProcess process;
    QByteArray seen;
    if (c.moment == Moment::duringStartUpsLoad) {
        run.setKernelControl(
            false, QStringLiteral(R"("setupConfig": {"delayMs": %1})").arg(c.answerMs).toUtf8());
        run.start(process);
        ASSERT_TRUE(process.waitForStarted(kPatienceMs));
        ASSERT_TRUE(eventually([&] { return kernelMethodsOf(run).contains(QStringLiteral("setupConfig")); }))
            << kernelMethodsOf(run).join(QLatin1String(", ")).toStdString();
        writeShell(run, R"({"id": 2, "choose": "exit"})", false);
        finishesCleanly(process);
        kernelStoppedBeforeTheEnd(process);
        EXPECT_FALSE(systemProxyEnabled(run)) << run.shellLog().constData();
        EXPECT_FALSE(run.shellLog().contains(R"("method":"StartProxy")")) << run.shellLog().constData();
        return;
    }
    ASSERT_TRUE(run.startReady(process, seen));
    ASSERT_TRUE(eventually([&] { return kernelMethodsOf(run).contains(QStringLiteral("setupConfig")); }))
        << seen.constData();

    const QByteArray late = QStringLiteral(R"("startListener": {"delayMs": %1})").arg(c.answerMs).toUtf8();
    if (c.moment == Moment::atPauseEnd) {
        writeShell(run, R"({"id": 1, "choose": "toggleStart"})", false);
        ASSERT_TRUE(eventually([&] { return systemProxyEnabled(run); })) << run.shellLog().constData();
        // On the trusted network the run pauses: the system proxy goes, then the listener.
        writeShell(run, R"({"id": 1, "choose": "toggleStart"})", true);
        ASSERT_TRUE(eventually([&] {
            return !systemProxyEnabled(run) && kernelMethodsOf(run).contains(QStringLiteral("stopListener"));
        })) << run.shellLog().constData();
        run.setKernelControl(false, late);
        // Back on the wired network: 600 ms later the listener is asked for again.
        writeShell(run, R"({"id": 1, "choose": "toggleStart"})", false);
        ASSERT_TRUE(eventually([&] {
            return kernelMethodsOf(run).count(QStringLiteral("startListener")) == 2;
        })) << kernelMethodsOf(run).join(QLatin1String(", ")).toStdString();
    } else {
        run.setKernelControl(false, late);
        writeShell(run, R"({"id": 1, "choose": "toggleStart"})", false);
        ASSERT_TRUE(eventually([&] {
            return kernelMethodsOf(run).contains(QStringLiteral("startListener"));
        })) << kernelMethodsOf(run).join(QLatin1String(", ")).toStdString();
    }

    if (c.ending == Ending::exitEntry)
        writeShell(run, R"({"id": 1, "choose": "toggleStart"}, {"id": 2, "choose": "exit"})", false);
    else
        process.terminate();
    finishesCleanly(process);
    kernelStoppedBeforeTheEnd(process);
    EXPECT_FALSE(systemProxyEnabled(run)) << run.shellLog().constData();
    EXPECT_TRUE(lastAskedOff(run));
}

std::string pendingCaseName(const ::testing::TestParamInfo<PendingCase>& info)
{
    const PendingCase& c = info.param;
    return std::string(c.moment == Moment::afterStart ? "AfterAStart"
                   : c.moment == Moment::atPauseEnd   ? "AtThePausesEnd"
                                                      : "DuringStartUpsLoad")
        + (c.ending == Ending::exitEntry ? "TheTraysExit" : "ATerminationRequest") + "AnswerIn"
        + std::to_string(c.answerMs) + "ms";
}

INSTANTIATE_TEST_SUITE_P(RunEnd, ExitWhileTheListenerIsPending,
    ::testing::Values(PendingCase {Moment::afterStart, Ending::exitEntry, 3000},
        PendingCase {Moment::afterStart, Ending::termination, 3000},
        PendingCase {Moment::afterStart, Ending::exitEntry, 500},
        PendingCase {Moment::atPauseEnd, Ending::exitEntry, 3000},
        PendingCase {Moment::atPauseEnd, Ending::termination, 500},
        PendingCase {Moment::duringStartUpsLoad, Ending::exitEntry, 3000}),
    pendingCaseName);

// Signed in, the user connects and signs out from the user centre while the kernel has not yet
// answered that it listens. The sign-out ends the run: when the answer comes, nothing routes
// through it, and the system proxy stays off.
TEST(RunEnd, ASignOutWhileTheListenerIsPendingLeavesTheSystemProxyOff)
{
    AccountFake account;
    ASSERT_TRUE(account.start());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    QProcess process;
    ScreenSession ui;
    ASSERT_TRUE(account.startSignedIn(run, process, ui));
    ASSERT_TRUE(eventually([&] { return run.kernelRequests().contains("setupConfig"); }));
    QByteArray seen;
    ASSERT_TRUE(waitForLine(process, "[APP] start-up done\n", seen)) << seen.constData();
    ASSERT_TRUE(ok(ui.press(QStringLiteral("accelNavItem_profile"))));
    ASSERT_TRUE(ok(ui.waitShown(QStringLiteral("logoutButton"))));

    // Connected from the tray, the kernel taking 8 s to listen.
    run.setKernelControl(false, R"("startListener": {"delayMs": 8000})");
    const qsizetype before = kernelMethodsOf(run).size();
    run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
    ASSERT_TRUE(eventually([&] {
        return kernelMethodsOf(run, before).contains(QStringLiteral("startListener"));
    })) << kernelMethodsOf(run, before).join(QLatin1String(", ")).toStdString();
    ASSERT_TRUE(ok(ui.press(QStringLiteral("logoutButton"))));
    ASSERT_TRUE(ok(ui.press(QStringLiteral("confirmYes"))));
    ASSERT_TRUE(ok(ui.waitShown(QStringLiteral("emailInput")))) << "the sign-out ends on the sign-in page";
    // The kernel's late answer reaches a run that has ended.
    ASSERT_TRUE(waitForLine(process, "listener request ended after its run: nothing routed", seen))
        << seen.constData();
    EXPECT_FALSE(systemProxyEnabled(run)) << run.shellLog().constData();
    EXPECT_FALSE(run.shellLog().contains(R"("method":"StartProxy")")) << run.shellLog().constData();
    ui.disconnect();
    terminateCleanly(process);
    EXPECT_FALSE(systemProxyEnabled(run));
}

enum class Death { atItsStart, duringItsConnect, duringItsInitialisation };

class AKernelThatEndsUnderTheRestart : public ::testing::TestWithParam<Death> { };

// Connected; the kernel is killed; the user presses Start, and the kernel that restart brings up
// ends too: it aborts at its start, is killed while it waits to connect, or dies on its first
// request. The start ends at once (the tray offers Start again, no kernel runs), the user is told
// that the core stopped (once for the loss, once for the start), nothing is told later, and the
// next Start connects on a fresh kernel.
TEST_P(AKernelThatEndsUnderTheRestart, TheStartEndsToldOnceAndTheNextStartConnects)
{
    const Death death = GetParam();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    AppRun run(home);
    useEnglish(run);
    seedOneProfile(run);
    QProcess process;
    QByteArray seen;
    ASSERT_TRUE(run.startReady(process, seen));
    run.writeControl(R"({"id": 1, "choose": "toggleStart"})");
    ASSERT_TRUE(eventually([&] { return systemProxyEnabled(run); })) << run.shellLog().constData();
    ASSERT_TRUE(killKernel(process, seen));
    ASSERT_TRUE(eventually([&] { return lastTrayDrawing(run).menu.contains(QStringLiteral("Start")); }));
    const QByteArray stopped = quenzit::AppLocalizations().coreStopped().toUtf8();
    ASSERT_TRUE(eventually([&] { return toldIn(process, seen).count(stopped) == 1; })) << seen.constData();

    switch (death) {
    case Death::atItsStart:
        writeRunFile(run.kernelControlPath(),
            QStringLiteral(R"({"requestLog": "%1", "crashAtStart": true})")
                .arg(run.kernelRequestsPath())
                .toUtf8());
        break;
    case Death::duringItsConnect:
        run.setKernelControl(false, {}, 60000);
        break;
    case Death::duringItsInitialisation:
        run.setKernelControl(false, R"("getIsInit": {"crash": true})");
        break;
    }
    const qsizetype before = kernelMethodsOf(run).size();
    run.writeControl(R"({"id": 2, "choose": "toggleStart"})");
    ASSERT_TRUE(eventually([&] { return lastTrayDrawing(run).menu.contains(QStringLiteral("Stop")); }));
    if (death == Death::duringItsConnect) {
        ASSERT_TRUE(eventually([&] { return kernelChildren(process.processId()).size() == 1; }));
        ::kill(pid_t(kernelChildren(process.processId()).front()), SIGKILL);
    }
    // Told once more that the core stopped, and the start is over.
    ASSERT_TRUE(eventually([&] { return toldIn(process, seen).count(stopped) == 2; })) << seen.constData();
    EXPECT_TRUE(eventually([&] { return lastTrayDrawing(run).menu.contains(QStringLiteral("Start")); }));
    EXPECT_TRUE(eventually([&] { return kernelChildren(process.processId()).empty(); }));
    EXPECT_FALSE(systemProxyEnabled(run));
    if (death == Death::duringItsInitialisation) {
        EXPECT_EQ(kernelMethodsOf(run, before), QStringList {QStringLiteral("getIsInit")})
            << "nothing but its initialisation reached the kernel";
    } else {
        // The start failed on the kernel's end, not on the connection's time limit.
        EXPECT_TRUE(seen.contains("Core stopped before it connected")) << seen.constData();
        EXPECT_TRUE(kernelMethodsOf(run, before).isEmpty());
    }

    // Mended: the next Start brings a fresh kernel up and connects on it.
    run.setKernelControl(false);
    QStringList sent;
    ASSERT_TRUE(trayStartConnectsOnAFreshKernel(run, 3, seen, sent));
    EXPECT_EQ(kernelChildren(process.processId()).size(), 1u);
    EXPECT_EQ(toldIn(process, seen).count(stopped), 2) << "nothing told unprompted:\n" << seen.constData();
    EXPECT_EQ(toldIn(process, seen).size(), 2) << seen.constData();
    terminateCleanly(process);
    EXPECT_FALSE(systemProxyEnabled(run));
}

std::string deathName(const ::testing::TestParamInfo<Death>& info)
{
    switch (info.param) {
    case Death::atItsStart:
        return "AtItsStart";
    case Death::duringItsConnect:
        return "DuringItsConnect";
    case Death::duringItsInitialisation:
        return "DuringItsInitialisation";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(RunEnd, AKernelThatEndsUnderTheRestart,
    ::testing::Values(Death::atItsStart, Death::duringItsConnect, Death::duringItsInitialisation), deathName);

} // namespace
