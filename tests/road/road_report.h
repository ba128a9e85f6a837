// How a road run through the client's own navigation ends its test: the timings printed, any QML
// or Qt warning of the client a failure, and on failure the client's output and last screenshot
// kept beside the test's log.
#pragma once

#include "tour_session.h"

#include <cstdio>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace quenzit::road {

// `label` names the printed timings and the kept files ("escape-guards" gives
// escape-guards-failure-client.log).
inline void reportRoadRun(
    const RoadSession& session, const std::optional<RoadFailure>& failure, const QString& label)
{
    for (const QString& timing : session.timings())
        std::printf("[%s] %s\n", qPrintable(label), qPrintable(timing));
    const QStringList warnings = TourSession::warningLines(session.appOutput());
    EXPECT_TRUE(warnings.isEmpty()) << "the client warned:\n"
                                    << warnings.join(QLatin1Char('\n')).toStdString();
    if (!failure && warnings.isEmpty())
        return;
    const QString output
        = keepBesideTestLog(label + QStringLiteral("-failure-client.log"), session.appOutput());
    if (!failure) {
        ADD_FAILURE() << "client output: " << output.toStdString();
        return;
    }
    const QString shot = session.keepLastShot(label + QStringLiteral("-failure-"));
    ADD_FAILURE() << "step " << failure->step << ": " << failure->detail
                  << "\nlast screenshot: " << shot.toStdString()
                  << "\nclient output: " << output.toStdString();
}

} // namespace quenzit::road
