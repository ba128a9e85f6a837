// Payments through the running client (see payment_session.h): after each of the four payment
// waiting dialogs the user sees the success where they are, a notice for its whole 4 s. The
// client's log holds no QML or Qt warning throughout.
#include "payment_session.h"
#include "tour_session.h"

#include <QDir>

#include <cstdio>

#include <gtest/gtest.h>

TEST(Payments, TheSuccessOfEachPaymentIsSeenWhereTheUserLands)
{
    const QString shots = QDir::current().filePath(QStringLiteral("payment-shots"));
    QDir(shots).removeRecursively();
    quenzit::road::PaymentSession session({QStringLiteral(QUENZIT_ROAD_RUNNER),
        QStringLiteral(QUENZIT_ROAD_ACCOUNT_FAKE), shots, QString(), 1280, 800});
    const auto failure = session.payments();
    for (const QString& timing : session.timings())
        std::printf("[payments] %s\n", qPrintable(timing));
    const QStringList warnings = quenzit::road::TourSession::warningLines(session.appOutput());
    EXPECT_TRUE(warnings.isEmpty()) << "the client warned:\n"
                                    << warnings.join(QLatin1Char('\n')).toStdString();
    if (!failure)
        return;
    const QString shot = session.keepLastShot(QStringLiteral("payment-failure-"));
    ADD_FAILURE() << "step " << failure->step << ": " << failure->detail
                  << "\nlast screenshot: " << shot.toStdString() << "\nclient output:\n"
                  << session.appOutput().right(20000).toStdString();
}
