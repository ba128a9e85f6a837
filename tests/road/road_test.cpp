// The new user's main road end to end: sign in with the demo account, the subscription imported
// and applied, a proxy chosen and the group's delays tested, connected and disconnected with the
// power control, out through the tray, and back in from the stored login. A failure names its
// step; the last screenshot and the client's output are written beside the test's log.
#include "road_session.h"

#include <QDir>

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// The lines of the client's output that hold `text`.
QByteArray roadLinesWith(const QByteArray& output, const char* text)
{
    QByteArray found;
    for (const QByteArray& line : output.split('\n')) {
        if (line.contains(text))
            found += line + '\n';
    }
    return found;
}

} // namespace

TEST(MainRoad, SignInChooseConnectDisconnectExitAndReturn)
{
    const QString shots = QDir::current().filePath(QStringLiteral("road-shots"));
    QDir(shots).removeRecursively();
    quenzit::road::RoadSession road({QStringLiteral(QUENZIT_ROAD_RUNNER),
        QStringLiteral(QUENZIT_ROAD_ACCOUNT_FAKE), shots, QString(), 1280, 800});
    const auto failure = road.run();
    for (const QString& timing : road.timings())
        std::printf("[road] %s\n", qPrintable(timing));
    // Two singletons of the module that import it wait on each other, which Qt reports at every
    // start of the client.
    EXPECT_EQ(roadLinesWith(road.appOutput(), "Cyclic dependency detected").toStdString(), "");
    if (!failure)
        return;

    using quenzit::road::keepBesideTestLog;
    const QString shot = road.keepLastShot(QStringLiteral("road-failure-"));
    const QString output = keepBesideTestLog(QStringLiteral("road-failure-client.log"), road.appOutput());
    const QString kernel
        = keepBesideTestLog(QStringLiteral("road-failure-kernel-requests.log"), road.kernelRequests());
    ADD_FAILURE() << "step " << failure->step << ": " << failure->detail
                  << "\nlast screenshot: " << shot.toStdString()
                  << "\nclient output: " << output.toStdString()
                  << "\nkernel requests: " << kernel.toStdString();
}
