/*
 * Checks that errors escaping detached coroutines are reported instead of lost, in both the app
 * log and the diagnostic log. Three tasks fail in different ways: at once, after a wait, and with
 * something that is not a std::exception. They reach the logs through the process-wide uncaught
 * error handler, so the test installs its own report first and puts a console warning back at the
 * end.
 */
#include "common/time/run_detached.h"

#include "common/diagnostics/diagnostic_log_service.h"
#include "common/files/app_path.h"
#include "common/log/common_print.h"
#include "common/log/uncaught_error_report.h"
#include "common/time/completer.h"
#include "common/time/fake_clock.h"
#include "common/time/timer_source.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace quenzit {
namespace {

QCoro::Task<> failsAtOnce()
{
    throw std::runtime_error("failed at once");
    co_return;
}

QCoro::Task<int> failsOnceAnswered(Completer<int> answer)
{
    // The wait moves the throw to a later resumption, when the code that detached the task is no
    // longer on the call stack.
    co_await answer.future();
    throw std::runtime_error("failed after a wait");
}

QCoro::Task<> throwsNoException()
{
    // An int has no what() text, so the report has to fall back to "unknown error".
    throw 7;
    co_return;
}

// Puts the console warning back that reports uncaught errors before start-up points them at the
// app's logs.
struct RestoreConsoleReport {
    ~RestoreConsoleReport()
    {
        setUncaughtTimerErrorHandler([](const std::string& message) {
            qWarning("uncaught error in a timer callback: %s", message.c_str());
        });
    }
};

// A dropped task would lose what escapes it without a word; a detached one hands it on, whenever
// it escapes and whatever it is.
TEST(RunDetached, WhatEscapesReachesTheAppLogAndTheDiagnosticLog)
{
    QTemporaryDir root;
    FakeClock clock;
    QStringList appLines;
    CommonPrint appLog(clock, [&appLines](std::string_view line) {
        appLines.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    });
    const AppPath paths(
        {root.filePath("home"), root.filePath("tmp"), root.filePath("downloads"), root.path()},
        [] { return std::string("1"); });
    DiagnosticLogService diagnostics(clock, paths, nullptr, {"com.example.app", {}, [](const QString&) {}});
    // Declared after both logs and therefore destroyed before them, so the handler built on them
    // is replaced while they still exist, even if an assertion returns early.
    const RestoreConsoleReport restore;
    setUncaughtTimerErrorHandler(appUncaughtErrorReport(appLog, diagnostics));

    Completer<int> answer;
    runDetached(failsAtOnce());
    runDetached(failsOnceAnswered(answer));
    runDetached(throwsNoException());
    // Completed last, so this failure comes third in the logs although its task was detached
    // second.
    answer.complete(1);

    // The reports may need the event loop to arrive, so events are processed until three lines are
    // there; the deadline keeps a missing one from hanging the test.
    const QDeadlineTimer deadline(5000);
    while (appLines.size() < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const QStringList messages {"failed at once", "unknown error", "failed after a wait"};
    // Stops the test on a wrong count, because the loop below indexes both lists by message.
    ASSERT_EQ(appLines.size(), messages.size()) << appLines.join('\n').toStdString();
    const QStringList diagnosticLines = diagnostics.lines();
    ASSERT_EQ(diagnosticLines.size(), messages.size()) << diagnosticLines.join('\n').toStdString();
    for (qsizetype i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(appLines[i], "[APP] exception: " + messages[i] + " stack: ");
        EXPECT_TRUE(diagnosticLines[i].endsWith("[ERROR] [Uncaught] " + messages[i]))
            << diagnosticLines[i].toStdString();
    }
}

} // namespace
} // namespace quenzit
