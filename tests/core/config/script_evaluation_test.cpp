// Override scripts: a new evaluator process per run, waited for on a worker, `main` called with
// the configuration, the result read back as ordered JSON, what shared scripts use, shared
// scripts' styles through the whole generation, every way a script can fail, including the ones
// that once took the client down with it, and what hostile scripts leave the client to read.
#include "common/preferences/memory_preferences_store.h"
#include "common/system/process_time.h"
#include "common/text/text_utils.h"
#include "core/actions/setup_action.h"
#include "core/config/controller_secret.h"
#include "core/config/real_profile.h"
#include "core/config/script_evaluation.h"

#include "await_task.h"
#include "large_config.h"
#include "script_evaluator.h"
#include "yaml_json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenzit {
namespace {

using namespace std::chrono_literals;
using testkit::awaitTask;

const Json kConfig
    = Json::parse(R"({"mode": "rule", "mixed-port": 7890, "proxies": [{"name": "a", "port": 443}]})");

ScriptSandbox sandbox(std::chrono::milliseconds limit = kScriptTimeLimit)
{
    return ScriptSandbox {.evaluator = QStringLiteral(QUENZIT_TEST_EVALUATOR_PATH), .timeLimit = limit};
}

Json evaluate(
    const std::string& script, Json config = kConfig, std::chrono::milliseconds limit = kScriptTimeLimit)
{
    return awaitTask(handleEvaluate(script, std::move(config), sandbox(limit)));
}

// The most memory this process has held in physical pages (VmHWM), in bytes.
std::size_t peakResidentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toULongLong() * 1024;
    }
    return 0;
}

TEST(ScriptEvaluation, MainChangesTheConfiguration)
{
    const Json result = evaluate("function main(config) {\n  config.mode = 'global';\n  return config;\n}");
    Json expected = kConfig;
    expected["mode"] = "global";
    expected["proxy-providers"] = Json::object();
    EXPECT_EQ(result, expected) << result.dump();
    EXPECT_TRUE(result["mixed-port"].is_number_integer());
    EXPECT_TRUE(result["proxies"][0]["port"].is_number_integer());

    // Present providers reach the script as they are; `main` may be declared in any way, and a
    // last line that is a comment does not swallow the call.
    const Json providers = evaluate(
        "const main = (c) => ({ count: Object.keys(c['proxy-providers']).length, z: 1, a: 2.5 }) // done",
        Json {{"proxy-providers", {{"p", {{"type", "http"}}}}}});
    EXPECT_EQ(providers, Json({{"count", 1}, {"z", 1}, {"a", 2.5}}));
}

TEST(ScriptEvaluation, ReadsTheResultWithTheEnginesOwnJson)
{
    const Json result = evaluate("JSON.stringify = () => '{\"forged\": true}';\n"
                                 "Object.getPrototypeOf = () => null;\n"
                                 "function main(c) { return { kept: c.mode }; }");
    EXPECT_EQ(result, Json({{"kept", "rule"}}));
}

TEST(ScriptEvaluation, FailsForExceptionsAndForAnythingButAPlainObject)
{
    struct Case {
        std::string script;
        std::string message; // part of the error text
        bool typeError;
    };
    const std::vector<Case> cases {
        {"var notMain = 1;", "main", false},
        {"function main(c) { throw new Error('broken override'); }", "Error: broken override", false},
        {"function main(c) { throw 'plain text'; }", "plain text", false},
        {"function main(c) {", "SyntaxError", false},
        {"var main = 3;", "TypeError", false},
        {"function main(c) { }", "undefined", true},
        {"function main(c) { return null; }", "null", true},
        {"function main(c) { return 5; }", "a number", true},
        {"function main(c) { return 'text'; }", "a string", true},
        {"function main(c) { return [c]; }", "an array", true},
        {"function main(c) { return main; }", "a function", true},
        {"function main(c) { return Promise.resolve(c); }", "a promise", true},
        {"function main(c) { return new Date(0); }", "not plain", true},
        {"function main(c) { return { toJSON() { return [c]; } }; }", "an array", true},
        {"function main(c) { return 10n; }", "a bigint", true},
        // A thrown value without text still tells the user something.
        {"function main(c) { throw ''; }", "the override script raised an exception without a message",
            false},
        {"function main(c) { throw { toString() { throw 1; } }; }", "cannot be shown as text", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            evaluate(c.script);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_FALSE(c.typeError) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        } catch (const ScriptTypeError& error) {
            EXPECT_TRUE(c.typeError) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            // Known to the client, so the user is told it in the app's words.
            EXPECT_NE(error.returned(), ScriptTypeError::Returned::unknown) << error.what();
        }
    }
}

TEST(ScriptEvaluation, StopsAScriptThatRunsTooLongWithoutBlockingTheCaller)
{
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    try {
        evaluate("function main(c) { while (true) {} }", kConfig, 300ms);
        ADD_FAILURE() << "the endless script returned";
    } catch (const ScriptError& error) {
        EXPECT_STREQ(error.what(),
            "the override script did not finish within 300 ms of processor time and was stopped");
    }
    EXPECT_GT(ticks, 3) << "the calling thread kept running its event loop meanwhile";

    // A script that catches every exception is ended all the same.
    EXPECT_THROW(
        evaluate("function main(c) { for (;;) { try { for (;;) {} } catch (e) {} } }", kConfig, 300ms),
        ScriptError);
}

// A script that keeps taking memory is stopped at the memory bound, long before its time limit,
// and reported as the script's error; the client goes on, and the next script runs as usual.
TEST(ScriptEvaluation, StopsAScriptThatTakesTooMuchMemory)
{
    constexpr std::size_t bound = std::size_t(48) * 1024 * 1024;
    const std::string why = "the override script used more than 48 MiB of memory and was stopped";
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"arrays kept",
            "function main(c) { const kept = []; for (;;) kept.push(new Array(100000).fill(1.5)); }"},
        {"texts kept",
            "function main(c) { const kept = []; for (let i = 0;; ++i) kept.push('x'.repeat(4096) + i); }"},
        {"catching the interruption",
            "function main(c) { const kept = []; for (;;) { try { for (;;) "
            "kept.push(new Array(100000).fill(2.5)); } catch (e) {} } }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto started = std::chrono::steady_clock::now();
        ScriptSandbox bounded = sandbox(120s);
        bounded.memoryLimit = bound;
        try {
            (void)awaitTask(handleEvaluate(c.script, kConfig, bounded));
            ADD_FAILURE() << "the greedy script returned";
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.what(), why);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, 60s) << "stopped by its time limit instead";
    }
    EXPECT_EQ(evaluate("function main(c) { return { after: c.mode }; }"), Json({{"after", "rule"}}));
}

// Allocations the engine makes in one step, which no check between the script's steps can stop,
// a result too long to hand back, an endless loop and a recursion without end: each ends as the
// script's error within the time limit, and none of that memory is ever the client's.
TEST(ScriptEvaluation, OneStepAllocationsAndHugeResultsAreTheScriptsError)
{
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"a filled array of 10^8 numbers",
            "function main(c) { c.big = new Array(1e8).fill(1.5); return c; }"},
        {"a text of 2^30 characters", "function main(c) { c.big = 'xy'.repeat(1 << 29); return c; }"},
        {"a typed array of 1.5 GiB",
            "function main(c) { c.big = new Uint8Array(1.5 * 1024 ** 3); return c; }"},
        {"a result of 70 MiB",
            "function main(c) { const part = 'x'.repeat(1 << 20);"
            " for (let i = 0; i < 70; ++i) c['part' + i] = part; return c; }"},
        {"an endless loop", "function main(c) { for (;;) {} }"},
        {"a regular expression that backtracks", "function main(c) { /(a+)+$/.test('a'.repeat(40) + 'b'); }"},
        {"a recursion without end", "function main(c) { const f = (n) => f(n + 1) + 1; return f(0); }"},
        {"a recursion that catches its end",
            "function main(c) { const f = (n) => { try { return f(n + 1); } catch (e) { return f(n + 1); } };"
            " return f(0); }"},
    };
    const std::size_t peakBefore = peakResidentMemory();
    ASSERT_GT(peakBefore, 0u) << "the process's memory cannot be read here";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit counts the evaluator's processor time: on a loaded machine the run may take
        // longer on the clock, and is still ended by its own bounds, never as stalled.
        try {
            (void)evaluate(c.script, kConfig, 4s);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_NE(error.kind(), ScriptError::Kind::stalled) << error.what();
        }
    }
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed blocks in quarantine (256 MiB by default), so the client's freed
    // read buffers would count here; the bound is checked in the plain build.
    EXPECT_LT(peakResidentMemory() - peakBefore, std::size_t(256) << 20)
        << "the client held the script's memory";
#endif
    EXPECT_EQ(evaluate("function main(c) { return { after: c.mode }; }"), Json({{"after", "rule"}}));
}

TEST(ScriptEvaluation, AResultLongerThanItsBoundIsRefused)
{
    ScriptSandbox bounded = sandbox();
    bounded.resultLimit = std::size_t(1) << 20;
    const auto returningText = [](int length) {
        return "function main(c) { return { text: 'x'.repeat(" + std::to_string(length) + ") }; }";
    };
    try {
        (void)awaitTask(handleEvaluate(returningText(2 << 20), kConfig, bounded));
        ADD_FAILURE() << "the long result was taken";
    } catch (const ScriptError& error) {
        EXPECT_STREQ(error.what(), "the override script returned more than 1 MiB and was stopped");
    }
    const Json within = awaitTask(handleEvaluate(returningText(1000000), kConfig, bounded));
    EXPECT_EQ(within["text"].get_ref<const std::string&>().size(), 1000000u);
}

// An evaluator that cannot be started, ends without an answer, dies or answers something
// unreadable fails the script, never the client, and says which of these it was.
TEST(ScriptEvaluation, AnEvaluatorThatFailsIsTheScriptsError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A stand-in evaluator: a shell script that reads the request and then does `body`.
    const auto standIn = [&](const char* name, const std::string& body) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString("#!/bin/sh\ncat >/dev/null\n" + body + "\n"));
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path.toStdString();
    };
    const std::string unreadable
        = "the override script could not be run: the evaluator's answer cannot be read";
    const struct {
        std::string evaluator;
        std::string message; // the start of the error's text
    } cases[] = {
        {"/nonexistent/quenzitScript", "the override script could not be run: "},
        {"/bin/true", unreadable}, // ends at once, answering nothing
        {"/bin/echo", unreadable}, // echoes its arguments
        {standIn("garbled", "printf 'object\\n{\"mode\": '"), unreadable},
        {standIn("unknown-kind", "printf 'verdict\\nfine'"), unreadable},
        {standIn("segfault", "kill -SEGV $$"), "the override script stopped unexpectedly (signal 11)"},
        {standIn("killed", "kill -KILL $$"), "the override script stopped unexpectedly (signal 9)"},
        {standIn("exit-7", "exit 7"), "the override script stopped unexpectedly (exit code 7)"},
        {standIn("refused", "exit 2"), "the override script could not be run: the evaluator refused it"},
        {standIn("own-time-limit", "exit 3"),
            "the override script did not finish within " + std::to_string(kScriptTimeLimit.count() / 1000)
                + " s of processor time and was stopped"},
        {standIn("stalled", "exit 4"),
            "the override script made no progress for " + std::to_string(kScriptStallWindow.count() / 1000)
                + " s and was stopped"},
        {standIn("memory", "printf 'memory\\n'"),
            "the override script used more than 512 MiB of memory and was stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.evaluator);
        ScriptSandbox broken = sandbox();
        broken.evaluator = QString::fromStdString(c.evaluator);
        try {
            (void)awaitTask(handleEvaluate("function main(c) { return c; }", kConfig, broken));
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message) << error.what();
        }
    }

    // An answer of the kind "object" must hold one.
    ScriptSandbox arrayAnswer = sandbox();
    arrayAnswer.evaluator
        = QString::fromStdString(standIn("array", "printf 'object\\n[{\"mode\": \"rule\"}]'"));
    try {
        (void)awaitTask(handleEvaluate("function main(c) { return c; }", kConfig, arrayAnswer));
        ADD_FAILURE() << "the array was taken for the configuration";
    } catch (const ConfigTypeError& error) {
        EXPECT_STREQ(error.what(), "the override script's main must return an object, not an array");
    }
}

// The processor time read of a process is its own, user and system time together, also for a
// program whose name holds spaces and parentheses; a process that is not there has none.
TEST(ScriptEvaluation, TheProcessorTimeReadIsTheProcesssOwn)
{
    const auto processClock = [] {
        timespec now {};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return std::chrono::milliseconds(std::int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
    };
    const std::optional<std::chrono::milliseconds> before
        = processorTimeOf(QCoreApplication::applicationPid());
    ASSERT_TRUE(before);
    const auto start = processClock();
    volatile std::uint64_t spin = 0;
    while (processClock() - start < 300ms)
        spin = spin + 1;
    const std::optional<std::chrono::milliseconds> after
        = processorTimeOf(QCoreApplication::applicationPid());
    ASSERT_TRUE(after);
    // The system counts in ticks of 10 ms.
    EXPECT_GE(*after - *before, 280ms);
    EXPECT_LE(*after, processClock() + 20ms);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString oddName = dir.filePath(QStringLiteral("x) (y z"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), oddName));
    QProcess odd;
    odd.start(oddName, {QStringLiteral("30")});
    ASSERT_TRUE(odd.waitForStarted());
    const std::optional<std::chrono::milliseconds> sleeping = processorTimeOf(odd.processId());
    ASSERT_TRUE(sleeping);
    EXPECT_LT(*sleeping, 1000ms);
    const qint64 gone = odd.processId();
    odd.kill();
    odd.waitForFinished();
    EXPECT_EQ(processorTimeOf(gone), std::nullopt);
    EXPECT_EQ(processorTimeOf(-1), std::nullopt);
}

// The client ends an evaluator whose processor time passes the limit by the watchdog's margin, and
// one whose processor time has not moved for the stall window and that margin (stopped, it cannot
// end itself), but not one that works slowly for longer than that; each is told with what was
// counted. The stand-in evaluator sleeps, so the processor time is the test's, but for the real
// evaluator the test stops (SIGSTOP). The rows run at once.
TEST(ScriptEvaluation, TheClientEndsAnEvaluatorPastItsLimitOrStalledNotOneThatWorksSlowly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sleeper = dir.filePath(QStringLiteral("sleeper"));
    {
        QFile file(sleeper);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\ncat >/dev/null\nexec sleep 600\n");
    }
    QFile::setPermissions(sleeper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    constexpr auto limit = 200ms;
    using Reader = std::function<std::optional<std::chrono::milliseconds>(std::int64_t)>;
    // Each row's evaluator, as its reader last saw it.
    std::mutex seenLock;
    std::map<std::string, std::int64_t> seen;
    const auto noting
        = [&](const std::string& row,
              std::function<std::optional<std::chrono::milliseconds>(std::int64_t)> read) -> Reader {
        return [&, row, read](std::int64_t pid) {
            {
                const std::lock_guard lock(seenLock);
                seen[row] = pid;
            }
            return read(pid);
        };
    };
    const auto reads
        = [](std::chrono::milliseconds used) { return [used](std::int64_t) { return std::optional(used); }; };
    // A tenth of a core from its first look on: it reaches the limit and the margin after 12 s.
    const auto slowly = [started = std::optional<std::chrono::steady_clock::time_point>()](
                            std::int64_t) mutable {
        const auto now = std::chrono::steady_clock::now();
        if (!started)
            started = now;
        return std::optional(std::chrono::duration_cast<std::chrono::milliseconds>(now - *started) / 10);
    };
    std::atomic<bool> stopped {false};
    const auto stopping = [&stopped](std::int64_t pid) {
        if (!stopped.exchange(true))
            ::kill(static_cast<pid_t>(pid), SIGSTOP);
        return processorTimeOf(pid);
    };
    const std::string stalled = "the override script made no progress for "
        + std::to_string(kScriptStallWindow.count() / 1000) + " s and was stopped";
    const std::string pastLimit
        = "the override script did not finish within 200 ms of processor time and was stopped";
    const struct {
        std::string name;
        QString evaluator;
        std::chrono::milliseconds limit;
        Reader processorTime;
        ScriptError::Kind kind;
        std::uint64_t figure;
        std::string message;
    } rows[] = {
        {"past the limit and the margin", sleeper, limit, reads(limit + kScriptWatchdogMargin + 1ms),
            ScriptError::Kind::processorTime, 200, pastLimit},
        {"at the limit and the margin, and no further", sleeper, limit, reads(limit + kScriptWatchdogMargin),
            ScriptError::Kind::stalled, std::uint64_t(kScriptStallWindow.count()), stalled},
        // Stopped long before its limit, whenever the client first looks.
        {"a real evaluator, stopped", QStringLiteral(QUENZIT_TEST_EVALUATOR_PATH), kScriptTimeLimit, stopping,
            ScriptError::Kind::stalled, std::uint64_t(kScriptStallWindow.count()), stalled},
        {"working slowly", sleeper, limit, slowly, ScriptError::Kind::processorTime, 200, pastLimit},
    };
    std::vector<QCoro::Task<Json>> runs;
    for (const auto& row : rows) {
        ScriptSandbox bounded = sandbox(row.limit);
        bounded.evaluator = row.evaluator;
        bounded.processorTime = noting(row.name, row.processorTime);
        runs.push_back(handleEvaluate("function main(c) { for (;;) {} }", kConfig, bounded));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE(row.name);
        // Every run is awaited whatever comes out: the readers hold this test's locals.
        try {
            (void)awaitTask(std::move(runs[i]));
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.kind(), row.kind);
            EXPECT_EQ(error.figure(), row.figure);
            EXPECT_EQ(error.what(), row.message);
        } catch (const std::exception& other) {
            ADD_FAILURE() << other.what();
        }
        // The evaluator is gone by the time the error is raised.
        std::int64_t pid = 0;
        {
            const std::lock_guard lock(seenLock);
            pid = seen[row.name];
        }
        EXPECT_GT(pid, 0);
        EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid)))
            << "the evaluator " << pid << " still runs";
    }
}

// The system's own processor-time bound lies far past the limit, so what it ends is a script past
// its limit, and the user is told so: the warning (SIGXCPU) at any time, a kill once the client
// read the evaluator's processor time at the limit. A kill before the limit is no time limit. The
// stand-in waits until the client has read its processor time, then ends so.
TEST(ScriptEvaluation, TheSystemsProcessorTimeBoundIsToldAsTheTimeLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString readFlag = dir.filePath(QStringLiteral("read"));
    const auto standIn = [&](const char* name, const char* signal) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\ncat >/dev/null\nwhile [ ! -e '" + readFlag.toUtf8()
            + "' ]; do sleep 0.01; done\nkill -" + signal + " $$\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    // Long enough on the clock for the stand-in to be read on a loaded machine.
    constexpr auto limit = 4000ms;
    const struct {
        const char* name;
        QString evaluator;
        std::chrono::milliseconds read;
        std::string message;
    } rows[] = {
        {"warned", standIn("warned", "XCPU"), 0ms,
            "the override script did not finish within 4 s of processor time and was stopped"},
        {"killed at the limit", standIn("killed-at-limit", "KILL"), limit,
            "the override script did not finish within 4 s of processor time and was stopped"},
        {"killed before the limit", standIn("killed-before", "KILL"), limit - 1ms,
            "the override script stopped unexpectedly (signal 9)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(readFlag);
        ScriptSandbox bounded = sandbox(limit);
        bounded.evaluator = row.evaluator;
        bounded.processorTime = [&readFlag, used = row.read](std::int64_t) {
            QFile flag(readFlag);
            (void)flag.open(QIODevice::WriteOnly);
            return std::optional<std::chrono::milliseconds>(used);
        };
        try {
            (void)awaitTask(handleEvaluate("function main(c) { return c; }", kConfig, bounded));
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.what(), row.message);
        }
    }
}

// The children of this process running the evaluator.
std::vector<qint64> runningEvaluators()
{
    std::vector<qint64> found;
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = file.readAll();
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0 || !stat.left(close).contains("(quenzitScript"))
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == self && fields[0] != "Z")
            found.push_back(pid);
    }
    return found;
}

// Cancelled, a running evaluation ends at once with ScriptCancelled, its evaluator killed, long
// before its script's time limit; later ones under the same cancellation end before any evaluator
// starts, and evaluations under another one run as usual.
TEST(ScriptEvaluation, CancellingEndsARunningEvaluationAtOnce)
{
    ScriptCancellation cancellation;
    ScriptSandbox cancellable = sandbox(60s);
    cancellable.cancellation = &cancellation;
    std::vector<qint64> evaluators;
    std::optional<std::chrono::steady_clock::time_point> cancelled;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        evaluators = runningEvaluators();
        if (evaluators.empty())
            return;
        cancellation.cancel();
        cancelled = std::chrono::steady_clock::now();
        watch.stop();
    });
    watch.start(10);
    try {
        (void)awaitTask(handleEvaluate("function main(c) { for (;;) {} }", kConfig, cancellable));
        ADD_FAILURE() << "the endless script returned";
    } catch (const ScriptCancelled&) {
    } catch (const std::exception& error) {
        ADD_FAILURE() << "not a cancellation: " << error.what();
    }
    ASSERT_TRUE(cancelled) << "no evaluator was seen running";
    EXPECT_LT(std::chrono::steady_clock::now() - *cancelled, 10s) << "it ran on towards its time limit";
    ASSERT_EQ(evaluators.size(), 1u);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(evaluators.front())))
        << "the evaluator runs on";

    // Never started: this evaluator does not exist.
    cancellable.evaluator = QStringLiteral("/nonexistent/quenzitScript");
    EXPECT_THROW(
        awaitTask(handleEvaluate("function main(c) { return c; }", kConfig, cancellable)), ScriptCancelled);
    EXPECT_EQ(evaluate("function main(c) { return { after: c.mode }; }"), Json({{"after", "rule"}}));
}

// What scripts shared for this kind of client use, one row each: the configuration `main` must
// give for a small profile of three proxies.
TEST(ScriptEvaluation, RunsWhatSharedScriptsUse)
{
    const Json profile = Json::parse(R"x({"mode": "rule",
        "proxies": [{"name": "🇭🇰 HK 01", "type": "ss", "port": 443},
                    {"name": "🇯🇵 JP 02", "type": "vmess", "port": 8443},
                    {"name": "US 03", "type": "trojan", "port": 443}],
        "rules": ["MATCH,DIRECT"], "dns": {"enable": true, "nameserver": ["223.5.5.5"]}})x");
    const struct {
        const char* feature;
        const char* script;
        const char* expected;
    } rows[] = {
        {"object spread and rest",
            "function main(config) { const { proxies, rules, ...rest } = config;"
            " return { ...rest, mode: 'global', counted: proxies.length + rules.length }; }",
            R"x({"mode": "global", "dns": {"enable": true, "nameserver": ["223.5.5.5"]},
                "proxy-providers": {}, "counted": 4})x"},
        {"array spread",
            "function main(c) { return { rules: ['DOMAIN-SUFFIX,ads.example,REJECT', ...c.rules],"
            " names: [...c.proxies.map((p) => p.name), ...new Set(['DIRECT', 'DIRECT'])] }; }",
            R"x({"rules": ["DOMAIN-SUFFIX,ads.example,REJECT", "MATCH,DIRECT"],
                "names": ["🇭🇰 HK 01", "🇯🇵 JP 02", "US 03", "DIRECT"]})x"},
        {"optional chaining",
            "function main(c) { return { dns: c.dns?.enable, tun: c.tun?.enable === undefined,"
            " first: c.proxies?.[0]?.name, call: c.missing?.() === undefined }; }",
            R"x({"dns": true, "tun": true, "first": "🇭🇰 HK 01", "call": true})x"},
        {"nullish coalescing",
            "function main(c) { return { port: c['mixed-port'] ?? 7890, mode: c.mode ?? 'direct',"
            " zero: 0 ?? 5, empty: '' ?? 'x', ipv6: c.ipv6 ?? false }; }",
            R"x({"port": 7890, "mode": "rule", "zero": 0, "empty": "", "ipv6": false})x"},
        {"destructuring with defaults",
            "function main({ mode = 'global', tun: { enable = false, stack = 'mixed' } = {},"
            " proxies: [first, ...others] = [] }) {"
            " return { mode, enable, stack, first: first.name, others: others.length }; }",
            R"x({"mode": "rule", "enable": false, "stack": "mixed", "first": "🇭🇰 HK 01", "others": 2})x"},
        {"template literals",
            "function main(c) { const p = c.proxies[2];"
            " return { label: `${p.name} (${p.type}:${p.port})`, lines: `a\n${c.mode}` }; }",
            R"x({"label": "US 03 (trojan:443)", "lines": "a\nrule"})x"},
        {"arrow functions",
            "const main = (c) => ({ ports: c.proxies.map(({ port }) => port).filter((p) => p !== 8443),"
            " sum: c.proxies.reduce((sum, p) => sum + p.port, 0) });",
            R"x({"ports": [443, 443], "sum": 9329})x"},
        {"classes",
            "class Group { #members = []; static made = 0;"
            " constructor(name) { this.name = name; Group.made++; }"
            " add(p) { this.#members.push(p.name); return this; }"
            " toJSON() { return { name: this.name, type: 'select', proxies: this.#members }; } }"
            "class Auto extends Group { toJSON() { return { ...super.toJSON(), type: 'url-test' }; } }"
            "function main(c) { const auto = new Auto('Auto'); c.proxies.forEach((p) => auto.add(p));"
            " return { 'proxy-groups': [auto, new Group('Empty')], made: Group.made }; }",
            R"x({"proxy-groups": [{"name": "Auto", "type": "url-test", "proxies": ["🇭🇰 HK 01", "🇯🇵 JP 02", "US 03"]},
                                 {"name": "Empty", "type": "select", "proxies": []}], "made": 2})x"},
        {"Map and Set",
            "function main(c) { const byType = new Map();"
            " for (const p of c.proxies) byType.set(p.type, (byType.get(p.type) ?? 0) + 1);"
            " const ports = new Set(c.proxies.map((p) => p.port));"
            " return { types: Object.fromEntries(byType), ports: [...ports], has: ports.has(443) }; }",
            R"x({"types": {"ss": 1, "vmess": 1, "trojan": 1}, "ports": [443, 8443], "has": true})x"},
        {"regular expressions with named groups",
            "function main(c) {"
            " const re = /^(?<flag>\\p{Regional_Indicator}{2})?\\s*(?<region>[A-Z]{2})\\s(?<n>\\d+)$/u;"
            " return { parsed: c.proxies.map((p) => { const { region, n } = p.name.match(re).groups;"
            " return `${region}-${Number(n)}`; }),"
            " swapped: 'HK 01'.replace(/(?<r>[A-Z]+) (?<n>\\d+)/, '$<n>:$<r>') }; }",
            R"x({"parsed": ["HK-1", "JP-2", "US-3"], "swapped": "01:HK"})x"},
        {"flatMap",
            "function main(c) { return { rules: c.proxies.flatMap((p) =>"
            " p.port === 443 ? [`DST-PORT,${p.port},${p.name}`] : []), flat: [[1, 2], [3]].flat() }; }",
            R"x({"rules": ["DST-PORT,443,🇭🇰 HK 01", "DST-PORT,443,US 03"], "flat": [1, 2, 3]})x"},
        {"Object.fromEntries",
            "function main(c) { return Object.fromEntries(Object.entries(c)"
            ".filter(([key]) => key !== 'proxies').map(([key, value]) => [key.toUpperCase(), value])); }",
            R"x({"MODE": "rule", "RULES": ["MATCH,DIRECT"], "DNS": {"enable": true, "nameserver": ["223.5.5.5"]},
                "PROXY-PROVIDERS": {}})x"},
        {"at, Object.hasOwn and logical assignment",
            "function main(c) { c.tun ?\?= { enable: false }; c.dns.enable &&= false;"
            " return { last: c.proxies.at(-1).name, letter: c.mode.at(-1), own: Object.hasOwn(c, 'tun'),"
            " tun: c.tun, dns: c.dns.enable }; }",
            R"x({"last": "US 03", "letter": "e", "own": true, "tun": {"enable": false}, "dns": false})x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.feature);
        try {
            const Json result = evaluate(row.script, profile);
            EXPECT_EQ(result, Json::parse(row.expected)) << result.dump();
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

// Answers "getConfig" with one parsed profile, as the kernel does.
struct ParsedProfileKernel final : CoreHandlerInterface {
    Json config;

    QCoro::Task<std::optional<ActionResult>> invokeGuarded(
        ActionMethod method, Json, ReplyKind, std::optional<std::chrono::milliseconds>) override
    {
        ActionResult result;
        result.method = method;
        result.id = "parse";
        result.data = config;
        co_return result;
    }
    bool isConnected() const override { return true; }
};

// The profile of 10,000 proxies the benchmarks use, its proxies named as subscriptions name them:
// a fifth each in Hong Kong, Japan, the United States and Singapore, a fifth relays of no region.
Json regionalProfile()
{
    Json config = bench::largeKernelConfig(10000);
    const char* const prefixes[] = {"🇭🇰 HK ", "🇯🇵 JP ", "🇺🇸 US ", "🇸🇬 SG ", "Relay "};
    std::map<std::string, std::string> renamed;
    Json& proxies = config["proxies"];
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        std::string& name = proxies[i]["name"].get_ref<std::string&>();
        name = renamed[name] = prefixes[i % 5] + name;
    }
    for (Json& group : config["proxy-groups"])
        for (Json& member : group["proxies"])
            member = renamed.at(member.get<std::string>());
    return config;
}

// The client's whole generation of a profile (the standard way or through a script), against a
// kernel that parses every profile as `parsed`.
class ScriptedGeneration {
public:
    // What is judged with it is the text; a loaded test machine may need more than the limit a
    // user's script gets, which the bounds' own tests hold.
    explicit ScriptedGeneration(std::chrono::milliseconds timeLimit = 300s)
        : action_ {SetupAction::Collaborators {
            controller_, paths_, scripts_, secret_, [](LogLevel, const std::string&) {}, timeLimit}}
    {
        EXPECT_TRUE(testkit::placeScriptEvaluator(paths_));
    }

    ProfileText run(const Json& parsed, OverwriteType type, const std::string& script = {})
    {
        kernel_.config = parsed;
        SetupState state;
        state.profileId = 7;
        state.overwriteType = type;
        if (type == OverwriteType::script)
            state.script = scripts_.save(Script {4, "override", {}}, script);
        return awaitTask(action_.getProfile(GenerationSettings {}, std::move(state)));
    }

private:
    struct NoLifecycle final : CoreLifecycle {
        QCoro::Task<std::string> preload() override { co_return std::string(); }
        QCoro::Task<bool> shutdown(bool) override { co_return true; }
        QCoro::Task<bool> destroy() override { co_return true; }
    };

    QTemporaryDir dir_;
    AppPath paths_ {
        AppPath::Folders {dir_.filePath(QStringLiteral("home")), dir_.path(), dir_.path(), dir_.path()},
        [] { return std::string("t"); }};
    ScriptFiles scripts_ {paths_};
    ParsedProfileKernel kernel_;
    NoLifecycle lifecycle_;
    CoreController controller_ {kernel_, lifecycle_, paths_};
    MemoryPreferencesStore preferences_;
    ControllerSecret secret_ {preferences_};
    SetupAction action_;
};

std::string fixture(const char* name)
{
    QFile file(QStringLiteral(QUENZIT_TEST_FIXTURES_DIR "/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// A script in the style of shared ones (tests/fixtures/region_groups_override.js) over 10,000
// proxies, through the client's generation: the text is the one the same generation writes for
// the configuration the script is meant to give, with no script.
TEST(ScriptEvaluation, ASharedStyleScriptOverTenThousandProxiesGivesTheExpectedText)
{
    const std::string body = fixture("region_groups_override.js");
    ScriptedGeneration generation;
    const auto generate
        = [&](const Json& parsed, OverwriteType type) { return generation.run(parsed, type, body); };

    const Json profile = regionalProfile();
    // What the script is meant to make of it, written out here without JavaScript.
    Json expected = profile;
    const std::vector<std::pair<std::string, std::string>> regions {{"🇭🇰 Hong Kong", "🇭🇰 HK "},
        {"🇯🇵 Japan", "🇯🇵 JP "}, {"🇺🇸 United States", "🇺🇸 US "}, {"🇸🇬 Singapore", "🇸🇬 SG "}};
    Json groups = Json::array();
    groups.push_back({{"name", "Proxy"}, {"type", "select"},
        {"proxies", {"🇭🇰 Hong Kong", "🇯🇵 Japan", "🇺🇸 United States", "🇸🇬 Singapore", "Others", "DIRECT"}}});
    for (const auto& [region, prefix] : regions) {
        Json members = Json::array();
        for (const Json& proxy : profile["proxies"])
            if (proxy["name"].get_ref<const std::string&>().starts_with(prefix))
                members.push_back(proxy["name"]);
        groups.push_back(
            {{"name", region}, {"type", "url-test"}, {"url", "https://www.gstatic.com/generate_204"},
                {"interval", 300}, {"tolerance", 50}, {"proxies", members}});
    }
    Json others = Json::array();
    for (const Json& proxy : profile["proxies"])
        if (proxy["name"].get_ref<const std::string&>().starts_with("Relay "))
            others.push_back(proxy["name"]);
    groups.push_back({{"name", "Others"}, {"type", "select"}, {"proxies", others}});
    for (const Json& group : profile["proxy-groups"])
        groups.push_back(group);
    expected["proxy-groups"] = groups;
    expected["rule-providers"] = {{"ads",
        {{"type", "http"}, {"behavior", "domain"}, {"format", "yaml"},
            {"url", "https://rules.example/ads.yaml"}, {"interval", 86400}}}};
    Json rules = Json::array({"RULE-SET,ads,REJECT", "DOMAIN-SUFFIX,local,DIRECT"});
    for (const Json& rule : profile["rules"])
        rules.push_back(rule);
    expected["rules"] = rules;

    const ProfileText scripted = generate(profile, OverwriteType::script);
    const ProfileText written = generate(expected, OverwriteType::standard);
    EXPECT_EQ(scripted.b, written.b) << "the two texts differ";
    EXPECT_TRUE(scripted.a == written.a);
    EXPECT_EQ(scripted.b, toMd5(scripted.a));
    // Read as a person would: the region groups first, the rules in front, the provider placed.
    EXPECT_NE(scripted.a.find("proxy-groups:\n  - name: \"Proxy\"\n    type: \"select\"\n    proxies:\n"
                              "      - \"🇭🇰 Hong Kong\"\n      - \"🇯🇵 Japan\"\n"),
        std::string::npos);
    EXPECT_NE(scripted.a.find("  - name: \"🇸🇬 Singapore\"\n    type: \"url-test\"\n"), std::string::npos);
    EXPECT_EQ(scripted.a.find("Taiwan"), std::string::npos) << "a region without proxies gets no group";
    EXPECT_NE(scripted.a.find("rules:\n  - \"RULE-SET,ads,REJECT\"\n  - \"DOMAIN-SUFFIX,local,DIRECT\"\n"
                              "  - \"DOMAIN-SUFFIX,site0.example,group 0\"\n"),
        std::string::npos);
    EXPECT_NE(scripted.a.find("rule-providers:\n  ads:\n    type: \"http\"\n"), std::string::npos);
}

// A region-grouping script as popular shared ones write it (lookahead patterns, every group
// filtering every proxy anew; tests/fixtures/region_lookahead_override.js) over 10,000 proxies
// completes through the client's generation under the product's own time limit, which counts the
// evaluator's processor time, and groups what it should.
TEST(ScriptEvaluation, ALookaheadRegionScriptOverTenThousandProxiesCompletes)
{
    Json profile = bench::largeKernelConfig(10000);
    const char* const prefixes[]
        = {"🇭🇰 香港 HK ", "🇯🇵 日本 JP ", "🇺🇸 美国 US ", "🇸🇬 新加坡 SG ", "🇹🇼 台湾 TW "};
    Json& proxies = profile["proxies"];
    for (std::size_t i = 0; i < proxies.size(); ++i)
        proxies[i]["name"] = prefixes[i % 5] + std::to_string(i) + " | IPLC x1.5";
    proxies.push_back({{"name", "剩余流量：120 GB"}, {"type", "ss"}, {"server", "info"}, {"port", 1}});
    profile.erase("proxy-groups");

    ScriptedGeneration generation(kScriptTimeLimit);
    const ProfileText text
        = generation.run(profile, OverwriteType::script, fixture("region_lookahead_override.js"));
    const Json written = kernel::yamlToJson(YAML::Load(text.a));
    const Json& groups = written["proxy-groups"];
    ASSERT_EQ(groups.size(), 17u) << "a selector, three groups for each of five regions, the others";
    EXPECT_EQ(groups[0]["proxies"],
        Json({"🇭🇰 香港", "🇯🇵 日本", "🇺🇸 美国", "🇸🇬 狮城", "🇹🇼 台湾", "其他节点", "DIRECT"}));
    EXPECT_EQ(groups[1]["name"], "🇭🇰 香港");
    EXPECT_EQ(groups[1]["proxies"].size(), 2u + 2000u);
    EXPECT_EQ(groups[2]["proxies"].size(), 2000u) << "the information entry is no proxy of a region";
    EXPECT_EQ(groups[16]["proxies"], Json({"DIRECT"}));
    EXPECT_EQ(written["rules"].back(), "MATCH,节点选择");
}

// A stand-in for the evaluator that runs it with a 1 MiB stack, as a Windows thread has by
// default.
QString onSmallStack(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("evaluator-on-1-MiB"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("#!/bin/sh\nulimit -s 1024 || exit 97\nexec '") + QUENZIT_TEST_EVALUATOR_PATH
        + "' \"$@\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// What shared and hostile scripts leave the client, one row each, through the evaluator as built:
// the text it reads (and what reaches its error output) is well-formed and bounded whatever the
// script does, and no answer of any depth ends the evaluator by a signal, on any stack.
TEST(ScriptEvaluation, WhatHostileScriptsLeaveTheClientIsWellFormedAndBounded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Json profile = Json::parse(R"({"proxies": [{"name": "🇭🇰 HK 01"}, {"name": "JP 02"}]})");

    // A throw of 60 MiB first, while the client's peak is its own: the answer is its head.
    const std::size_t peakBefore = peakResidentMemory();
    ASSERT_GT(peakBefore, 0u) << "the process's memory cannot be read here";
    try {
        evaluate("function main(c) { throw 'x'.repeat(60 * 1024 * 1024); }", profile);
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& error) {
        const std::string text = error.text();
        EXPECT_LT(text.size(), std::size_t(5) << 10);
        EXPECT_TRUE(text.starts_with(std::string(kScriptExceptionText, 'x') + " \xE2\x80\xA6 ("
            + std::to_string(60 * 1024 * 1024 - kScriptExceptionText) + " more characters cut)"))
            << text.substr(kScriptExceptionText);
    }
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(peakResidentMemory() - peakBefore, std::size_t(50) << 20) << "the client held the long text";
#endif

    const std::string flood = "[script] " + std::string(999, 'x') + '\n';
    const std::string tooDeep
        = "the override script's main must return an object, not an object nested deeper than "
        + std::to_string(kScriptAnswerDepth) + " levels";
    const std::string justPast = std::to_string(kScriptAnswerDepth);
    const struct {
        const char* name;
        std::string script;
        std::string error; // the error's text; none when the script gives its configuration
        std::function<void(const Json& result, const std::string& errorOutput)> check;
    } rows[] = {
        {"a name cut inside an emoji",
            "function main(c) { c.proxies.forEach((p) => { p.name = p.name.slice(0, 3); }); return c; }", {},
            [](const Json& result, const std::string&) {
                EXPECT_EQ(result["proxies"][0]["name"], "🇭\xEF\xBF\xBD");
                EXPECT_EQ(result["proxies"][1]["name"], "JP ");
            }},
        {"print", "function main(c) { print('names:', c.proxies.map((p) => p.name).join()); return c; }", {},
            [](const Json&, const std::string& errorOutput) {
                EXPECT_EQ(errorOutput, "[script] names: 🇭🇰 HK 01,JP 02\n");
            }},
        {"a console flood",
            "function main(c) { for (let i = 0; i < 1e5; ++i) console.log('x'.repeat(999)); return c; }", {},
            [&](const Json&, const std::string& errorOutput) {
                const std::size_t lines = kScriptConsoleOutput / flood.size();
                std::string expected;
                for (std::size_t i = 0; i < lines; ++i)
                    expected += flood;
                EXPECT_EQ(errorOutput.substr(0, expected.size()), expected);
                EXPECT_EQ(errorOutput.substr(expected.size()),
                    "quenzitScript: " + std::to_string(100000 - lines)
                        + " lines of the script's console output (" + std::to_string((100000 - lines) * 1000)
                        + " characters) did not fit in its bound of 64 KiB and were dropped\n");
            }},
        // The line cannot fit, so it is dropped before anything is written out or copied.
        {"a console line of three times 2.5 * 10^8 characters",
            "const s = 'x'.repeat(2.5e8); console.log(s, s, s); function main(c) { return c; }", {},
            [](const Json& result, const std::string& errorOutput) {
                EXPECT_EQ(result["proxies"].size(), 2u);
                EXPECT_EQ(errorOutput,
                    "quenzitScript: 1 line of the script's console output (750000003 characters) did not "
                    "fit in its bound of 64 KiB and was dropped\n");
            }},
        {"an object chain 100,000 deep",
            "function main(c) { let o = c; for (let i = 0; i < 1e5; ++i) o = { o }; return o; }", tooDeep,
            {}},
        {"an array chain 100,000 deep",
            "function main(c) { let o = []; for (let i = 0; i < 1e5; ++i) o = [o]; return { o }; }", tooDeep,
            {}},
        {"a chain of 100,000 proxies",
            "function main(c) { let o = c; for (let i = 0; i < 1e5; ++i) o = new Proxy(o, {}); return o; }",
            tooDeep, {}},
        {"proxies nested 100,000 deep",
            "function main(c) { let o = c; for (let i = 0; i < 1e5; ++i) o = new Proxy({ o }, {}); return o; "
            "}",
            tooDeep, {}},
        {"one level past the bound",
            "function main(c) { let o = {}; for (let i = 0; i < " + justPast
                + "; ++i) o = { o }; return o; }",
            tooDeep, {}},
    };
    const QString smallStack = onSmallStack(dir);
    for (const auto& row : rows) {
        for (const bool small : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (small ? ", on a 1 MiB stack" : ""));
            ScriptSandbox where = sandbox(60s);
            if (small)
                where.evaluator = smallStack;
            testing::internal::CaptureStderr();
            std::optional<Json> result;
            std::string error;
            try {
                result = awaitTask(handleEvaluate(row.script, profile, where));
            } catch (const ScriptTypeError& failure) {
                error = failure.what();
                EXPECT_EQ(failure.returned(), ScriptTypeError::Returned::tooDeep);
                EXPECT_EQ(failure.depth(), kScriptAnswerDepth);
            } catch (const std::exception& failure) {
                error = failure.what();
            }
            const std::string errorOutput = testing::internal::GetCapturedStderr();
            EXPECT_EQ(error, row.error);
            if (result && row.check)
                row.check(*result, errorOutput);
        }
    }

    // The cut name goes through the whole generation.
    ScriptedGeneration generation;
    const ProfileText text = generation.run(profile, OverwriteType::script,
        "function main(c) { c.proxies.forEach((p) => { p.name = p.name.slice(0, 3); }); return c; }");
    EXPECT_NE(text.a.find("- name: \"🇭\xEF\xBF\xBD\"\n"), std::string::npos) << text.a;
}

} // namespace
} // namespace quenzit
