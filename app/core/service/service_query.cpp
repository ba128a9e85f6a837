/*
 * Runs the service query as a child process and lets a coroutine wait for its end. Three events
 * can complete the one Completer: the process finishing, a failed start, or the time limit. The
 * code after the wait sorts the outcome into a thrown ServiceQueryError, a result with exit code
 * -1, or the real exit code and output.
 */
#include "core/service/service_query.h"

#include "common/time/completer.h"
#include "core/service/service_command_line.h"

#include <QProcess>

#include <memory>
#include <optional>

namespace quenzit {

ProcessServiceQuery::ProcessServiceQuery(
    TimerSource& timers, QString program, QProcessEnvironment environment, std::chrono::milliseconds limit)
    : timers_(timers)
    , program_(std::move(program))
    , environment_(std::move(environment))
    , limit_(limit)
{ }

QCoro::Task<ServiceQueryOutput> ProcessServiceQuery::query()
{
    // The process is deleted by the event loop once it has ended, whoever stops waiting first.
    auto* process = new QProcess();
    process->setProcessEnvironment(environment_);
    // With the null device as input, a program that reads from it meets the end of input instead
    // of waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());

    // Empty while running; the outcome, or the start error, once it has ended.
    Completer<std::optional<QString>> ended;
    QObject::connect(process, &QProcess::finished, process,
        [ended](int, QProcess::ExitStatus) mutable { ended.safeComplete(std::nullopt); });
    QObject::connect(
        process, &QProcess::errorOccurred, process, [ended, process](QProcess::ProcessError error) mutable {
            // Qt emits no finished signal after a failed start, so that case must complete the
            // wait here. A crash is followed by finished and is judged below by its exit status.
            if (error == QProcess::FailedToStart)
                ended.safeComplete(process->errorString());
        });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);

    // The handlers and the timer are in place before start, so an error reported during start is
    // not missed.
    std::unique_ptr<Timer> limit = timers_.startSingleShot(
        limit_, [ended]() mutable { ended.safeComplete(QStringLiteral("timed out")); });
    process->start(program_, service_command_line::queryArguments());

    auto waiting = ended.future();
    const std::optional<QString> failure = co_await std::move(waiting);
    limit.reset();
    // A failure is either a failed start or the time limit; the state and error of the process
    // tell which.
    if (failure && process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart) {
        const std::string text = "cannot run " + program_.toStdString() + ": " + failure->toStdString();
        // Without a finished signal the deleteLater connected above never runs, so it is called
        // here.
        process->deleteLater();
        throw ServiceQueryError(text);
    }
    if (failure) {
        // Hung: stop it and count the query as failed; deleteLater follows its end.
        process->kill();
        co_return ServiceQueryOutput {-1, {}};
    }
    ServiceQueryOutput result;
    // The exit code means nothing after a crash, so -1 takes its place.
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.output = QString::fromUtf8(process->readAllStandardOutput());
    co_return result;
}

} // namespace quenzit
