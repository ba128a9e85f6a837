// A tour through the running client as a user drives it (see tour_session.h): every page is
// reached the way the product opens it and left by each way back, the controllers' popups show,
// the dark theme reaches every page and the title bar, and a change between the narrow and the
// wide layout keeps the pages pushed. The client's log holds no QML or Qt warning throughout.
#include "tour_session.h"

#include <QDir>

#include <cstdio>

#include <gtest/gtest.h>

TEST(Tour, EveryPageHasAWayBackPopupsShowAndTheThemeAndSizeKeepTheUserWhereTheyWere)
{
    const QString shots = QDir::current().filePath(QStringLiteral("tour-shots"));
    QDir(shots).removeRecursively();
    quenzit::road::TourSession tour({QStringLiteral(QUENZIT_ROAD_RUNNER),
        QStringLiteral(QUENZIT_ROAD_ACCOUNT_FAKE), shots, QString(), 1280, 800});
    const auto failure = tour.tour();
    for (const QString& timing : tour.timings())
        std::printf("[tour] %s\n", qPrintable(timing));
    const QStringList warnings = quenzit::road::TourSession::warningLines(tour.appOutput());
    EXPECT_TRUE(warnings.isEmpty()) << "the client warned:\n"
                                    << warnings.join(QLatin1Char('\n')).toStdString();
    if (!failure && warnings.isEmpty())
        return;
    using quenzit::road::keepBesideTestLog;
    const QString output = keepBesideTestLog(QStringLiteral("tour-failure-client.log"), tour.appOutput());
    if (!failure) {
        ADD_FAILURE() << "client output: " << output.toStdString();
        return;
    }
    const QString shot = tour.keepLastShot(QStringLiteral("tour-failure-"));
    const QString kernel
        = keepBesideTestLog(QStringLiteral("tour-failure-kernel-requests.log"), tour.kernelRequests());
    ADD_FAILURE() << "step " << failure->step << ": " << failure->detail
                  << "\nlast screenshot: " << shot.toStdString()
                  << "\nclient output: " << output.toStdString()
                  << "\nkernel requests: " << kernel.toStdString() << "\npages visited:\n"
                  << tour.visits().join(QLatin1Char('\n')).toStdString();
}
