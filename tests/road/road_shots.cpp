// The new user's main road as numbered screenshots at each width:
//   quenzit_road_shots [--out DIR] [--widths 400,1280]
// writes road-01-sign-in-<width>.png ... road-06-disconnected-<width>.png, one full road per width.
#include "road_session.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QString out = QStringLiteral("build/shots");
    QStringList widths {QStringLiteral("1280"), QStringLiteral("400")};
    const QStringList arguments = QCoreApplication::arguments();
    // Arguments are read in pairs, a flag and its value, so a last flag without a value is
    // ignored, and an unknown flag is skipped together with the argument after it. With "--out DIR
    // --widths" the list holds 4 entries: i = 1 takes DIR, and i = 3 ends the loop because 4 is
    // not below 4.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--out"))
            out = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--widths"))
            widths = arguments[i + 1].split(u',', Qt::SkipEmptyParts);
    }
    int failed = 0;
    for (const QString& width : widths) {
        // A new session for each width gives each road its own temporary home and processes, so no
        // width starts from the login another one stored. The suffix keeps the shots apart in the
        // shared folder.
        quenzit::road::RoadSession road({QStringLiteral(QUENZIT_ROAD_RUNNER),
            QStringLiteral(QUENZIT_ROAD_ACCOUNT_FAKE), out, QStringLiteral("-") + width, width.toInt(), 800});
        if (const auto failure = road.run()) {
            std::fprintf(stderr, "road at %s: step %s: %s\n", qPrintable(width), failure->step.c_str(),
                failure->detail.c_str());
            // Counted rather than returned at once, so the remaining widths still get their road;
            // one failure is enough for exit code 1.
            ++failed;
        } else {
            std::printf("road at %s: 6 shots in %s\n", qPrintable(width), qPrintable(out));
        }
    }
    return failed == 0 ? 0 : 1;
}
