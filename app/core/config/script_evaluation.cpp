#include "core/config/script_evaluation.h"

#include "common/system/child_job.h"
#include "common/system/process_time.h"
#include "common/time/future_result.h"
#include "core/config/real_profile.h"

#include "quenzit/script_progress.h"
#include "quenzit/script_protocol.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtConcurrent/QtConcurrentRun>

#include <climits>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <variant>

namespace quenzit {

namespace {

using script_protocol::AnswerKind;
using Kind = ScriptError::Kind;
using Returned = ScriptTypeError::Returned;

// How often a waiting evaluation looks at its evaluator's processor time and its cancellation, when
// the evaluator says nothing meanwhile: a cancelled evaluation ends about this long later.
constexpr std::chrono::milliseconds kLookInterval {50};

std::string limitText(std::uint64_t ms)
{
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000) + " s";
    return std::to_string(ms) + " ms";
}

std::string sizeText(std::uint64_t bytes)
{
    constexpr std::uint64_t mib = std::uint64_t(1024) * 1024;
    if (bytes % mib == 0)
        return std::to_string(bytes / mib) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// What the log reads for each kind of failure.
std::string loggedText(Kind kind, std::uint64_t figure, const std::string& text)
{
    const std::string script = "the override script ";
    switch (kind) {
    case Kind::thrown:
        return script + "failed: " + text;
    case Kind::thrownWithoutText:
        return script + "raised an exception without a message";
    case Kind::processorTime:
        return script + "did not finish within " + limitText(figure) + " of processor time and was stopped";
    case Kind::stalled:
        return script + "made no progress for " + limitText(figure) + " and was stopped";
    case Kind::memory:
        return script + "used more than " + sizeText(figure) + " of memory and was stopped";
    case Kind::resultSize:
        return script + "returned more than " + sizeText(figure) + " and was stopped";
    case Kind::notStarted:
        return script + "could not be run: " + text;
    case Kind::refused:
        return script + "could not be run: the evaluator refused it";
    case Kind::unreadableAnswer:
        return script + "could not be run: the evaluator's answer cannot be read";
    case Kind::signal:
        return script + "stopped unexpectedly (signal " + std::to_string(figure) + ")";
    case Kind::crashCode: {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08llX", static_cast<unsigned long long>(figure));
        return script + "stopped unexpectedly (exception " + code + ")";
    }
    case Kind::exitCode:
        return script + "stopped unexpectedly (exit code " + std::to_string(figure) + ")";
    }
    return script + "failed";
}

// The evaluator's words for each value `main` may return; the depth of a nested object follows
// its words.
struct ReturnedWords {
    Returned returned;
    std::string_view words;
};
constexpr ReturnedWords kReturnedWords[] = {
    {Returned::undefined, "undefined"},
    {Returned::null, "null"},
    {Returned::function, "a function"},
    {Returned::number, "a number"},
    {Returned::string, "a string"},
    {Returned::boolean, "a boolean"},
    {Returned::symbol, "a symbol"},
    {Returned::bigint, "a bigint"},
    {Returned::otherPrimitive, "a value that is not an object"},
    {Returned::array, "an array"},
    {Returned::promise, "a promise"},
    {Returned::notPlainObject, "an object that is not plain"},
    {Returned::withoutJsonForm, "an object without a JSON form"},
};
constexpr std::string_view kTooDeepHead = "an object nested deeper than ";
constexpr std::string_view kTooDeepTail = " levels";

std::string wordsFor(Returned returned, int depth)
{
    if (returned == Returned::tooDeep)
        return std::string(kTooDeepHead) + std::to_string(depth) + std::string(kTooDeepTail);
    for (const ReturnedWords& each : kReturnedWords) {
        if (each.returned == returned)
            return std::string(each.words);
    }
    return "something else";
}

std::string typeText(const std::string& words)
{
    return "the override script's main must return an object, not " + words;
}

} // namespace

ScriptError::ScriptError(std::string thrown)
    : ScriptError(Kind::thrown, 0, std::move(thrown))
{ }

ScriptError::ScriptError(Kind kind, std::uint64_t figure, std::string text)
    : std::runtime_error(loggedText(kind, figure, text))
    , kind_(kind)
    , figure_(figure)
    , text_(std::move(text))
{ }

ScriptTypeError::ScriptTypeError(Returned returned, int depth)
    : ScriptTypeError(returned, depth, wordsFor(returned, depth))
{ }

ScriptTypeError::ScriptTypeError(Returned returned, int depth, const std::string& words)
    : ConfigTypeError(typeText(words))
    , returned_(returned)
    , depth_(depth)
{ }

ScriptTypeError ScriptTypeError::fromWords(std::string_view words)
{
    for (const ReturnedWords& each : kReturnedWords) {
        if (each.words == words)
            return ScriptTypeError(each.returned, 0);
    }
    if (words.starts_with(kTooDeepHead) && words.ends_with(kTooDeepTail)) {
        const std::optional<std::size_t> depth = script_protocol::readCount(
            words.substr(kTooDeepHead.size(), words.size() - kTooDeepHead.size() - kTooDeepTail.size()));
        if (depth && *depth <= std::size_t(INT_MAX))
            return ScriptTypeError(Returned::tooDeep, static_cast<int>(*depth));
    }
    return ScriptTypeError(Returned::unknown, 0, std::string(words));
}

ScriptCancelled::ScriptCancelled()
    : std::runtime_error("the override script was stopped: the client no longer waits for it")
{ }

ScriptCancellation& ScriptCancellation::client()
{
    static ScriptCancellation cancellation;
    return cancellation;
}

namespace {

// What the type error says of a JSON value that is not an object.
Returned returnedOf(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::array:
        return Returned::array;
    case Json::value_t::string:
        return Returned::string;
    case Json::value_t::boolean:
        return Returned::boolean;
    case Json::value_t::null:
        return Returned::null;
    default:
        return Returned::number;
    }
}

// Watches a running evaluation against its bounds: the evaluator's processor time, whether it still
// makes progress, and the cancellation.
class EvaluationWatch {
public:
    explicit EvaluationWatch(const ScriptSandbox& sandbox)
        : sandbox_(sandbox)
        , processorLimit_(sandbox.timeLimit + kScriptWatchdogMargin)
        , progress_(std::chrono::steady_clock::now())
    { }

    // Raises what ends the evaluation now, if anything does; the evaluator is killed first.
    void check(QProcess& evaluator) const
    {
        if (sandbox_.cancellation && sandbox_.cancellation->cancelled()) {
            endEvaluator(evaluator);
            throw ScriptCancelled();
        }
        if (evaluator.state() == QProcess::NotRunning)
            return;
        std::optional<std::chrono::milliseconds> used;
        if (evaluator.state() == QProcess::Running) {
            used = sandbox_.processorTime ? sandbox_.processorTime(evaluator.processId())
                                          : processorTimeOf(evaluator.processId());
        }
        if (used)
            lastRead_ = *used;
        if (used && *used > processorLimit_) {
            endEvaluator(evaluator);
            throw processorTime();
        }
        // The evaluator ends itself once stalled; this is for one that cannot (stopped, or its
        // watchdog never scheduled), so it waits the margin longer.
        if (progress_.stalled(
                used, std::chrono::steady_clock::now(), kScriptStallWindow + kScriptWatchdogMargin)) {
            endEvaluator(evaluator);
            throw stalledError();
        }
    }

    // Whether the system's own processor-time bound ended the evaluator, which only a script past
    // its limit meets: on Linux the evaluator ends itself at the bound's warning (SIGXCPU), and it
    // is killed outright (SIGKILL) should that fail; on Windows its job ends it with a code of its
    // own. A kill or that code before the limit is something else.
    bool endedAtSystemTimeBound(const QProcess& evaluator) const
    {
        const bool pastLimit = lastRead_ && *lastRead_ >= sandbox_.timeLimit;
#ifdef _WIN32
        // ERROR_NOT_ENOUGH_QUOTA, the job's exit code for a process past its time limit.
        constexpr int kJobTimeLimitCode = 1816;
        return evaluator.exitStatus() == QProcess::NormalExit && evaluator.exitCode() == kJobTimeLimitCode
            && pastLimit;
#else
        return evaluator.exitStatus() == QProcess::CrashExit
            && (evaluator.exitCode() == SIGXCPU || (evaluator.exitCode() == SIGKILL && pastLimit));
#endif
    }

    // How long to wait for the evaluator before looking again.
    static int waitMs()
    {
        return static_cast<int>(kLookInterval.count());
    }

    ScriptError processorTime() const
    {
        return ScriptError(Kind::processorTime, std::uint64_t(sandbox_.timeLimit.count()));
    }
    static ScriptError stalledError()
    {
        return ScriptError(Kind::stalled, std::uint64_t(kScriptStallWindow.count()));
    }

    // Ends the evaluator at once: it holds nothing worth a clean end.
    static void endEvaluator(QProcess& evaluator)
    {
        evaluator.kill();
        evaluator.waitForFinished(-1);
    }

private:
    const ScriptSandbox& sandbox_;
    const std::chrono::milliseconds processorLimit_;
    mutable ScriptProgress progress_;
    // The evaluator's processor time as last read.
    mutable std::optional<std::chrono::milliseconds> lastRead_;
};

ScriptError stoppedUnexpectedly(const QProcess& evaluator)
{
    const auto code = static_cast<std::uint64_t>(static_cast<unsigned>(evaluator.exitCode()));
    if (evaluator.exitStatus() != QProcess::CrashExit)
        return ScriptError(Kind::exitCode, code);
#ifdef _WIN32
    return ScriptError(Kind::crashCode, code);
#else
    return ScriptError(Kind::signal, code);
#endif
}

// The evaluator's heap is new on every run. On a virtual machine where a first touch of a page cost
// 33-49 us, its 7,300 page faults over 10,000 proxies were half its processor time; grown in steps
// of 32 MiB and taken in huge pages where the system gives them on request, the heap faulted about
// 600 times and the evaluation took about half as long (0.34 s against 0.18-0.24 s); huge pages
// alone, without the larger steps, saved little. On a machine with cheap page faults it changes
// little (0.96-0.98x) and costs nothing. The C library ignores tunables it does not know; Windows
// has none of this.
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
// object's buffer. False when the evaluator stopped reading it (it ended); raises what the watch
// raises meanwhile.
bool sendRequest(
    QProcess& evaluator, std::string_view script, std::string_view configJson, const EvaluationWatch& watch)
{
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    const std::string head = script_protocol::requestHead(script.size());
    for (const std::string_view part : {std::string_view(head), script, configJson}) {
        for (std::size_t at = 0; at < part.size(); at += kPiece) {
            const std::string_view piece = part.substr(at, kPiece);
            if (evaluator.write(piece.data(), static_cast<qint64>(piece.size())) < 0)
                return false;
            while (evaluator.bytesToWrite() > 0) {
                watch.check(evaluator);
                if (evaluator.state() != QProcess::Running)
                    return false;
                evaluator.waitForBytesWritten(watch.waitMs());
            }
        }
    }
    evaluator.closeWriteChannel();
    return true;
}

} // namespace

Json evaluateScript(std::string_view script, std::string_view configJson, const ScriptSandbox& sandbox)
{
    if (sandbox.cancellation && sandbox.cancellation->cancelled())
        throw ScriptCancelled();
    const EvaluationWatch watch(sandbox);
    QProcess evaluator;
    // What the script writes to the console, and the evaluator's own complaints, go where they went
    // when scripts ran inside the client.
    evaluator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    takeHeapInLargeSteps(evaluator);
    evaluator.start(sandbox.evaluator,
        {QString::number(sandbox.memoryLimit), QString::number(sandbox.timeLimit.count())});
    while (!evaluator.waitForStarted(watch.waitMs())) {
        if (evaluator.state() == QProcess::NotRunning)
            throw ScriptError(Kind::notStarted, 0, evaluator.errorString().toStdString());
        watch.check(evaluator);
    }
#ifdef _WIN32
    // Ended with the client however it ends; the job's handle closes when the evaluation does.
    ChildJob job;
    job.adopt(evaluator.processId());
#endif

    // An evaluator that stops reading the request (it ended) answers nothing; that is read below.
    sendRequest(evaluator, script, configJson, watch);

    const qint64 longest = static_cast<qint64>(sandbox.resultLimit + script_protocol::kAnswerHeadRoom);
    QByteArray output;
    for (;;) {
        output += evaluator.readAllStandardOutput();
        if (output.size() > longest) {
            EvaluationWatch::endEvaluator(evaluator);
            throw ScriptError(Kind::resultSize, sandbox.resultLimit);
        }
        if (evaluator.state() == QProcess::NotRunning)
            break;
        watch.check(evaluator);
        evaluator.waitForReadyRead(watch.waitMs());
    }

    if (evaluator.exitStatus() == QProcess::NormalExit) {
        switch (evaluator.exitCode()) {
        case script_protocol::kRefused:
            throw ScriptError(Kind::refused, 0);
        case script_protocol::kOutOfTime:
            throw watch.processorTime();
        case script_protocol::kStalled:
            throw watch.stalledError();
        default:
            break;
        }
    }
    if (watch.endedAtSystemTimeBound(evaluator))
        throw watch.processorTime();
    // The engine meets every bound of its own with an answer; a crash, or a signal of the
    // system's, is none of them.
    if (evaluator.exitStatus() != QProcess::NormalExit || evaluator.exitCode() != 0)
        throw stoppedUnexpectedly(evaluator);
    const std::optional<script_protocol::Answer> answer
        = script_protocol::readAnswer(std::string_view(output.constData(), std::size_t(output.size())));
    if (!answer)
        throw ScriptError(Kind::unreadableAnswer, 0);
    switch (answer->kind) {
    case AnswerKind::object: {
        Json result = Json::parse(answer->text, nullptr, false);
        if (result.is_discarded())
            throw ScriptError(Kind::unreadableAnswer, 0);
        if (!result.is_object())
            throw ScriptTypeError(returnedOf(result));
        return result;
    }
    case AnswerKind::exception:
        // `throw ""` still tells the user what happened.
        if (answer->text.find_first_not_of(" \t\r\n") == std::string_view::npos)
            throw ScriptError(Kind::thrownWithoutText, 0);
        throw ScriptError(std::string(answer->text));
    case AnswerKind::type:
        throw ScriptTypeError::fromWords(answer->text);
    case AnswerKind::memory:
        break;
    }
    throw ScriptError(Kind::memory, sandbox.memoryLimit);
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
