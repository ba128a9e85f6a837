// The message of a failed apply over the account's notice, at each width, brightness and text
// scale, in the language of the account screens:
//   quenzit_failed_apply_shots [--out DIR]
// writes failed-apply-message-<width>-<light|dark>-<100|140>.png.
#include "failed_apply_session.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

// Runs the same scenario eight times, two widths by two brightnesses by two text scales. A failed
// combination is reported on standard error and the rest still run, so one run names every
// failure; the exit status is 1 if there was at least one.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QString out = QStringLiteral("build/shots");
    const QStringList arguments = QCoreApplication::arguments();
    // Arguments are read in pairs: an unknown pair is skipped, a last flag without its value is
    // ignored, and a repeated --out takes the later folder.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--out"))
            out = arguments[i + 1];
    }
    int failed = 0;
    for (const int width : {1280, 400}) {
        for (const bool dark : {false, true}) {
            for (const double scale : {1.0, 1.4}) {
                // Rounding makes the scale a whole percentage, so 400, dark and 1.4 give
                // failed-apply-message-400-dark-140.
                const QString name = QStringLiteral("failed-apply-message-%1-%2-%3")
                                         .arg(width)
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(qRound(scale * 100));
                // Built inside the innermost loop, so each combination has its own session,
                // destroyed before the next begins.
                quenzit::road::FailedApplySession session({QStringLiteral(QUENZIT_ROAD_RUNNER),
                    QStringLiteral(QUENZIT_ROAD_ACCOUNT_FAKE), out, QString(), width, 800});
                session.setLook({dark, scale, QStringLiteral("zh_CN")});
                if (const auto failure = session.messageOverTheNotice(name)) {
                    std::fprintf(stderr, "%s: step %s: %s\n", qPrintable(name), failure->step.c_str(),
                        failure->detail.c_str());
                    ++failed;
                } else {
                    std::printf("%s\n", qPrintable(name));
                }
            }
        }
    }
    return failed == 0 ? 0 : 1;
}
