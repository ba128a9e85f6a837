#include "core/config/script_evaluation.h"

#include "common/time/future_result.h"
#include "core/config/real_profile.h"

#include "quenzit/script_protocol.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <optional>
#include <variant>

namespace quenzit {

namespace {

using script_protocol::AnswerKind;

std::string limitText(std::chrono::milliseconds limit)
{
    if (limit.count() % 1000 == 0)
        return std::to_string(limit.count() / 1000) + " s";
    return std::to_string(limit.count()) + " ms";
}

std::string memoryText(std::size_t bytes)
{
    constexpr std::size_t mib = std::size_t(1024) * 1024;
    if (bytes % mib == 0)
        return std::to_string(bytes / mib) + " MiB";
    return std::to_string(bytes) + " bytes";
}

ScriptError outOfTime(const ScriptSandbox& sandbox)
{
    return ScriptError(
        "the override script did not finish within " + limitText(sandbox.timeLimit) + " and was stopped");
}

ScriptError outOfMemory(const ScriptSandbox& sandbox)
{
    return ScriptError("the override script used more than " + memoryText(sandbox.memoryLimit)
        + " of memory and was stopped");
}

ScriptError unreadableAnswer()
{
    return ScriptError("the override script could not be run: the evaluator's answer cannot be read");
}

ScriptError stoppedUnexpectedly(const QProcess& evaluator)
{
    std::string how;
    if (evaluator.exitStatus() == QProcess::CrashExit) {
#ifdef _WIN32
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(evaluator.exitCode()));
        how = std::string("exception ") + code;
#else
        how = "signal " + std::to_string(evaluator.exitCode());
#endif
    } else {
        how = "exit code " + std::to_string(evaluator.exitCode());
    }
    return ScriptError("the override script stopped unexpectedly (" + how + ")");
}

// What a JSON value is, in the words the evaluator uses for what `main` returned.
std::string kindOf(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::null:
        return "null";
    default:
        return "a number";
    }
}

int remainingMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
}

// Ends the evaluator at once: it holds nothing worth a clean end.
void endEvaluator(QProcess& evaluator)
{
    evaluator.kill();
    evaluator.waitForFinished(-1);
}

// The evaluator's heap is new on every run, and on a virtual machine each page fault of it costs
// tens of microseconds: over 10,000 proxies its 7,300 faults were half its processor time. Grown in
// steps of 32 MiB and taken in huge pages where the system gives them on request, the heap faults
// about 600 times and the evaluation takes about half as long (0.34 s against 0.18-0.24 s). The
// C library ignores tunables it does not know; Windows has none of this.
void takeHeapInLargeSteps(QProcess& evaluator)
{
#ifdef __GLIBC__
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString key = QStringLiteral("GLIBC_TUNABLES");
    const QString tunables = environment.value(key);
    environment.insert(key,
        (tunables.isEmpty() ? QString() : tunables + QLatin1Char(':'))
            + QStringLiteral("glibc.malloc.hugetlb=1:glibc.malloc.top_pad=33554432"));
    evaluator.setProcessEnvironment(environment);
#else
    (void)evaluator;
#endif
}

// Writes the request piece by piece, so the whole configuration is never copied into the process
// object's buffer. False when the evaluator ended or the deadline passed first.
bool sendRequest(
    QProcess& evaluator, std::string_view script, std::string_view configJson, const QDeadlineTimer& deadline)
{
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    const std::string head = script_protocol::requestHead(script.size());
    for (const std::string_view part : {std::string_view(head), script, configJson}) {
        for (std::size_t at = 0; at < part.size(); at += kPiece) {
            const std::string_view piece = part.substr(at, kPiece);
            if (evaluator.write(piece.data(), static_cast<qint64>(piece.size())) < 0)
                return false;
            while (evaluator.bytesToWrite() > 0) {
                if (deadline.hasExpired() || !evaluator.waitForBytesWritten(remainingMs(deadline)))
                    return false;
            }
        }
    }
    evaluator.closeWriteChannel();
    return true;
}

} // namespace

Json evaluateScript(std::string_view script, std::string_view configJson, const ScriptSandbox& sandbox)
{
    const QDeadlineTimer deadline(sandbox.timeLimit, Qt::PreciseTimer);
    QProcess evaluator;
    // What the script writes to the console, and the evaluator's own complaints, go where they went
    // when scripts ran inside the client.
    evaluator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    takeHeapInLargeSteps(evaluator);
    evaluator.start(sandbox.evaluator,
        {QString::number(sandbox.memoryLimit), QString::number(sandbox.timeLimit.count())});
    if (!evaluator.waitForStarted(remainingMs(deadline))) {
        if (evaluator.error() == QProcess::FailedToStart)
            throw ScriptError(
                "the override script could not be run: " + evaluator.errorString().toStdString());
        endEvaluator(evaluator);
        throw outOfTime(sandbox);
    }

    // An evaluator that stops reading the request (it ended) answers nothing; that is read below.
    if (!sendRequest(evaluator, script, configJson, deadline) && deadline.hasExpired()) {
        endEvaluator(evaluator);
        throw outOfTime(sandbox);
    }

    const qint64 longest = static_cast<qint64>(sandbox.resultLimit + script_protocol::kAnswerHeadRoom);
    QByteArray output;
    for (;;) {
        output += evaluator.readAllStandardOutput();
        if (output.size() > longest) {
            endEvaluator(evaluator);
            throw ScriptError("the override script returned more than " + memoryText(sandbox.resultLimit)
                + " and was stopped");
        }
        if (evaluator.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            endEvaluator(evaluator);
            throw outOfTime(sandbox);
        }
        evaluator.waitForReadyRead(remainingMs(deadline));
    }

    if (evaluator.exitStatus() == QProcess::NormalExit && evaluator.exitCode() == script_protocol::kRefused)
        throw ScriptError("the override script could not be run: the evaluator refused it");
    if (evaluator.exitStatus() == QProcess::NormalExit && evaluator.exitCode() == script_protocol::kOutOfTime)
        throw outOfTime(sandbox);
    // The engine meets every bound of its own with an answer; a crash, or a signal of the
    // system's, is none of them.
    if (evaluator.exitStatus() != QProcess::NormalExit || evaluator.exitCode() != 0)
        throw stoppedUnexpectedly(evaluator);
    const std::optional<script_protocol::Answer> answer
        = script_protocol::readAnswer(std::string_view(output.constData(), std::size_t(output.size())));
    if (!answer)
        throw unreadableAnswer();
    switch (answer->kind) {
    case AnswerKind::object: {
        Json result = Json::parse(answer->text, nullptr, false);
        if (result.is_discarded())
            throw unreadableAnswer();
        if (!result.is_object())
            throw ScriptTypeError("the override script's main must return an object, not " + kindOf(result));
        return result;
    }
    case AnswerKind::exception:
        // `throw ""` still tells the user what happened.
        if (answer->text.find_first_not_of(" \t\r\n") == std::string_view::npos)
            throw ScriptError("the override script raised an exception without a message");
        throw ScriptError(std::string(answer->text));
    case AnswerKind::type:
        throw ScriptTypeError(
            "the override script's main must return an object, not " + std::string(answer->text));
    case AnswerKind::memory:
        break;
    }
    throw outOfMemory(sandbox);
}

QCoro::Task<Json> handleEvaluate(std::string script, Json config, ScriptSandbox sandbox)
{
    if (!config.is_object())
        throw ConfigTypeError(
            "the configuration must be a mapping, not " + std::string(jsonKindName(config)));
    if (Json& providers = config["proxy-providers"]; providers.is_null())
        providers = Json::object();

    using Outcome = std::variant<Json, std::exception_ptr>;
    QFuture<Outcome> evaluating = QtConcurrent::run(
        [script = std::move(script), config = std::move(config), sandbox = std::move(sandbox)]() -> Outcome {
            try {
                const std::string input = config.dump(-1, ' ', false, Json::error_handler_t::replace);
                return evaluateScript(script, input, sandbox);
            } catch (...) {
                return std::current_exception();
            }
        });
    // Taken, not copied: the script's result is the whole configuration.
    Outcome outcome = co_await takeFutureResult(std::move(evaluating));
    if (auto* error = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*error);
    co_return std::move(std::get<Json>(outcome));
}

} // namespace quenzit
