// Override scripts: a new evaluator process per run, waited for on a worker, `main` called with
// the configuration, the result read back as ordered JSON, and every way a script can fail,
// including the ones that once took the client down with it.
#include "core/config/real_profile.h"
#include "core/config/script_evaluation.h"

#include "await_task.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            evaluate(c.script);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_FALSE(c.typeError) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        } catch (const ConfigTypeError& error) {
            EXPECT_TRUE(c.typeError) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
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
        EXPECT_STREQ(error.what(), "the override script did not finish within 300 ms and was stopped");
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
// and a result too long to hand back: each ends as the script's error within the time limit, and
// none of that memory is ever the client's.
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
    };
    const std::size_t peakBefore = peakResidentMemory();
    ASSERT_GT(peakBefore, 0u) << "the process's memory cannot be read here";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_THROW(evaluate(c.script), ScriptError);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 6s);
    }
    EXPECT_LT(peakResidentMemory() - peakBefore, std::size_t(256) << 20)
        << "the client held the script's memory";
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

// An evaluator that cannot be started, ends without an answer or answers something unreadable
// fails the script, never the client.
TEST(ScriptEvaluation, AnEvaluatorThatFailsIsTheScriptsError)
{
    const std::string memory = "the override script used more than 512 MiB of memory and was stopped";
    const struct {
        const char* evaluator;
        std::string message; // the start of the error's text
    } cases[] = {
        {"/nonexistent/quenzitScript", "the override script could not be run: "},
        {"/bin/true", memory}, // ends at once, answering nothing
        {"/bin/echo", memory}, // echoes its arguments
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.evaluator);
        ScriptSandbox broken = sandbox();
        broken.evaluator = QString::fromUtf8(c.evaluator);
        try {
            (void)awaitTask(handleEvaluate("function main(c) { return c; }", kConfig, broken));
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message) << error.what();
        }
    }
}

} // namespace
} // namespace quenzit
