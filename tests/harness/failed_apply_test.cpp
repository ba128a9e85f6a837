// A signed-in user whose applies fail, through the running client (see failed_apply_session.h).
#include "failed_apply_session.h"
#include "tour_session.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using quenzit::road::FailedApplySession;
using quenzit::road::RoadFailure;

// Each test's shots in a folder of its own: the tests run side by side, and one clearing a shared
// folder would take the others' screenshots away mid-run.
QString testName()
{
    return QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

FailedApplySession::Options failedApplyOptions()
{
    const QString shots = QDir::current().filePath(QStringLiteral("failed-apply-shots/") + testName());
    QDir(shots).removeRecursively();
    return {QStringLiteral(QUENZIT_ROAD_RUNNER), QStringLiteral(QUENZIT_ROAD_ACCOUNT_FAKE), shots, QString(),
        1280, 800};
}

void reportFailedApply(const FailedApplySession& session, const std::optional<RoadFailure>& failure)
{
    // Neither the card over the popups nor anything else of the road makes the client warn.
    EXPECT_EQ(
        quenzit::road::TourSession::warningLines(session.appOutput()).join(QLatin1Char('\n')).toStdString(),
        "");
    if (!failure)
        return;
    const QString shot = session.keepLastShot(QStringLiteral("failed-apply-%1-").arg(testName()));
    ADD_FAILURE() << "step " << failure->step << ": " << failure->detail
                  << "\nlast screenshot: " << shot.toStdString() << "\nclient output:\n"
                  << session.appOutput().right(20000).toStdString();
}

} // namespace

// Connected, the user picks an override script that throws and leaves the override page: told
// once that the new apply failed, and still connected on the configuration the kernel had; off
// and on again, the start goes on with it, and the user is told once more.
TEST(FailedApply, AThrowingScriptLeavesTheConnectionOnTheConfigurationItHadAndIsToldOnce)
{
    FailedApplySession session(failedApplyOptions());
    reportFailedApply(session, session.overrideScriptWhileConnected());
}

// A failure told while the account's notice is open over the home is drawn over the notice's
// scrim, uncovered, and the notice stays.
TEST(FailedApply, TheMessageIsDrawnOverTheNoticeOpenOverTheHome)
{
    FailedApplySession session(failedApplyOptions());
    reportFailedApply(session, session.messageOverTheNotice(QStringLiteral("message-over-notice")));
}

// Auto-run with a slow script that throws: start-up's start shows as under way (the home reads
// connecting, the tray offers Stop), ends not connected and is told once, though the apply after
// the subscription download fails alike; leaving the override page is answered again.
TEST(FailedApply, StartUpsFailedStartIsToldOnceAndTheUsersOwnApplyAgain)
{
    FailedApplySession session(failedApplyOptions());
    reportFailedApply(session, session.autoRunFailureToldOnce());
}

// A failure told while the window is hidden to the tray shows when the window is shown again.
TEST(FailedApply, AFailureToldWhileTheWindowIsHiddenShowsWhenItIsShown)
{
    FailedApplySession session(failedApplyOptions());
    reportFailedApply(session, session.failureWhileHidden());
}

// Auto-run off, a script that takes 6 s: Start chosen in the tray while start-up's apply runs it
// takes that apply's outcome. Nothing says connected, and the system proxy is not set, before the
// kernel is asked to listen on the configuration loaded once; the script ran once for it.
TEST(FailedApply, AStartChosenDuringStartUpsApplyConnectsOnceTheKernelListens)
{
    FailedApplySession session(failedApplyOptions());
    reportFailedApply(session, session.startDuringStartUpsApply(false));
}

// The same with a script that then throws: the press is told once, not connected, and nothing
// listens or points the system at the kernel.
TEST(FailedApply, AStartChosenDuringStartUpsFailingApplyIsToldOnce)
{
    FailedApplySession session(failedApplyOptions());
    reportFailedApply(session, session.startDuringStartUpsApply(true));
}

// Connected, then the kernel killed: told once. With the next kernel slow to connect, Start in the
// tray shows at once that it is connecting, in the home's words and the tray's menu, and connects
// on one kernel restart.
TEST(FailedApply, AStartAfterTheKernelsLossShowsConnectingAtOnceAndConnects)
{
    FailedApplySession session(failedApplyOptions());
    reportFailedApply(session, session.startAfterTheKernelsLoss());
}
