// The evaluator's engine run in this process: every way a run ends, each engine freed after its
// run. QuickJS keeps its assertions on, and freeing a runtime that still holds a value asserts, so
// a value the wrapper forgets to free on any of these roads fails the test.
#include "processor_clock.h"
#include "script_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace quenzit {
namespace {

using namespace std::chrono_literals;
using Kind = ScriptOutcome::Kind;

constexpr const char* kConfig = R"({"mode":"rule","mixed-port":7890,"proxies":[{"name":"a","port":443}]})";

ScriptOutcome runOnce(const std::string& script, ScriptEngine::Bounds bounds = {})
{
    ScriptEngine engine(bounds);
    EXPECT_TRUE(engine);
    return engine.run(script, kConfig);
}

TEST(ScriptEngine, EveryEndOfARunLeavesNothingBehind)
{
    const struct {
        const char* script;
        Kind kind;
        std::string text;
    } cases[] = {
        {"function main(c) { return { ...c, mode: 'global', ratio: 2.5 }; }", Kind::object,
            R"({"mode":"global","mixed-port":7890,"proxies":[{"name":"a","port":443}],"ratio":2.5})"},
        // Replaced globals change nothing of how the input is read or the result judged.
        {"JSON.parse = () => ({}); JSON.stringify = () => '{}'; Object.getPrototypeOf = () => null;"
         " Array.isArray = () => true; String = () => 'x'; Promise = function () {};"
         " function main(c) { return { mode: c.mode }; }",
            Kind::object, R"({"mode":"rule"})"},
        {"function main(c) { throw new TypeError('no ' + c.mode); }", Kind::exception, "TypeError: no rule"},
        {"function main(c) { throw { toString() { throw 1; } }; }", Kind::exception,
            "an exception that cannot be shown as text"},
        {"function main(c) {", Kind::exception, "SyntaxError: unexpected token in expression: ''"},
        {"let notMain;", Kind::exception, "ReferenceError: 'main' is not defined"},
        {"function main(c) { const f = (n) => f(n + 1); return f(0); }", Kind::exception,
            "InternalError: stack overflow"},
        {"function main(c) { return [c]; }", Kind::type, "an array"},
        {"function main(c) { return new Proxy([], {}); }", Kind::type, "an array"},
        {"function main(c) { return Promise.resolve(c); }", Kind::type, "a promise"},
        // Halves of surrogate pairs are written as U+FFFD; a whole pair, and a text that only
        // reads like an escape, stay.
        {"function main(c) { return { cut: '🇭🇰 HK'.slice(0, 3), low: 'a\\udc00', pair: '\\ud83c\\udded',"
         " text: '\\\\ud800', key: { ['\\ud800']: 1 } }; }",
            Kind::object,
            R"({"cut":"🇭\ufffd","low":"a\ufffd","pair":"🇭","text":"\\ud800","key":{"\ufffd":1}})"},
        {"function main(c) { throw 'a\\ud83cb\\udc00'; }", Kind::exception,
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"},
        // The text goes back as it is, line breaks and all: the client escapes what it logs.
        {"function main(c) { throw 'x\\n[APP] message: forged\\r\\n'; }", Kind::exception,
            "x\n[APP] message: forged\r\n"},
        {"function main(c) { return new Map(); }", Kind::type, "an object that is not plain"},
        {"function main(c) { return { toJSON() { return 'text'; } }; }", Kind::type, "a string"},
        {"function main(c) { return { toJSON() { } }; }", Kind::type, "an object without a JSON form"},
        {"function main(c) { return new Proxy({}, { getPrototypeOf() { throw 'trap'; } }); }",
            Kind::exception, "trap"},
        {"function main(c) { const kept = []; for (;;) { try { kept.push('x'.repeat(1 << 16) + kept.length); "
         "}"
         " catch (e) { } } }",
            Kind::memory, ""},
        {"function main(c) { for (;;) { try { for (;;) {} } catch (e) { } } }", Kind::time, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptEngine::Bounds bounds;
        bounds.memory = std::size_t(8) << 20;
        bounds.processorDeadline = processorTime() + 200ms;
        const ScriptOutcome outcome = runOnce(c.script, bounds);
        EXPECT_EQ(outcome.kind, c.kind) << outcome.text;
        EXPECT_EQ(outcome.text, c.text);
    }
}

// The script writes to the error output, which the client forwards to its own: one line per call,
// marked as the script's, its line breaks and other control characters escaped, so nothing it
// writes reads as a line of the client's; up to the bound, a line that does not fit is dropped
// and later ones that fit are still written; one line at the end counts what was dropped.
TEST(ScriptEngine, ConsoleWritesOneMarkedLinePerCallWithinItsBound)
{
    const auto note = [](std::size_t lines, std::size_t characters) {
        return "quenzitScript: " + std::to_string(lines) + (lines == 1 ? " line" : " lines")
            + " of the script's console output (" + std::to_string(characters)
            + " characters) did not fit in its bound of 64 KiB and " + (lines == 1 ? "was" : "were")
            + " dropped\n";
    };
    // Lines of 99 characters take 109 bytes: as many as fit, then the line of 2 * 10^8 dropped
    // without being written out, then a short one that still fits.
    const std::size_t kept = kScriptConsoleOutput / 109;
    std::string flood;
    for (std::size_t i = 0; i < kept; ++i)
        flood += "[script] " + std::string(99, 'x') + '\n';
    const struct {
        const char* script;
        std::string written;
    } cases[] = {
        {R"(console.log('mode', c.mode, 1); print('cut', 'é\ud800');
            console.info('a\n[APP] message: forged\r\x1b[31m\u2028\u0085\tb\\n', '\x7f'); console.log();)",
            "[script] mode rule 1\n[script] cut é\xEF\xBF\xBD\n"
            "[script] a\\n[APP] message: forged\\r\\x1b[31m\\u2028\\u0085\\tb\\n \\x7f\n[script] \n"},
        {"console.log('x'.repeat(70000)); console.warn('after');", "[script] after\n" + note(1, 70001)},
        {"const line = 'x'.repeat(99); for (let i = 0; i < 1000; ++i) console.log(line);"
         " const s = 'y'.repeat(1e8); console.log(s, s); console.error('last');",
            flood + "[script] last\n" + note(1000 - kept + 1, (1000 - kept) * 100 + 200000002)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        testing::internal::CaptureStderr();
        const ScriptOutcome outcome
            = runOnce(std::string("function main(c) { ") + c.script + " return {}; }");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written);
        EXPECT_EQ(outcome.kind, Kind::object);
    }
}

// An exception's text is answered up to its bound, then how much was cut; a result nested deeper
// than its bound is refused before anything recurses over it, on the stack a thread is given.
TEST(ScriptEngine, LongTextsAndDeepResultsAreBounded)
{
    ScriptOutcome outcome = runOnce("function main(c) { throw 'é' + 'x'.repeat(60 * 1024 * 1024); }");
    EXPECT_EQ(outcome.kind, Kind::exception);
    EXPECT_EQ(outcome.text,
        "é" + std::string(kScriptExceptionText - 2, 'x') + " \xE2\x80\xA6 ("
            + std::to_string(60 * 1024 * 1024 + 1 - (kScriptExceptionText - 1)) + " more characters cut)");

    const std::string tooDeep
        = "an object nested deeper than " + std::to_string(kScriptAnswerDepth) + " levels";
    const std::string levels = std::to_string(kScriptAnswerDepth - 1);
    const struct {
        std::string script;
        Kind kind;
    } cases[] = {
        {"let o = {}; for (let i = 0; i < 1e5; ++i) o = { o }; return o;", Kind::type},
        {"let o = []; for (let i = 0; i < 1e5; ++i) o = [o]; return { o };", Kind::type},
        {"let o = {}; for (let i = 0; i < 1e5; ++i) o = new Proxy(o, {}); return o;", Kind::type},
        {"let o = {}; for (let i = 0; i < 1e5; ++i) o = new Proxy({ o }, {}); return o;", Kind::type},
        {"let o = {}; for (let i = 0; i < 1e5; ++i) { const n = o; o = { toJSON: () => ({ n }) }; } return { "
         "o };",
            Kind::type},
        {"let o = {}; for (let i = 0; i < " + levels + "; ++i) o = { o }; return o;", Kind::object},
        {"let o = {}; for (let i = 0; i < " + levels + "; ++i) o = [o]; return { o };", Kind::type},
        {"let o = {}; for (let i = 0; i <= " + levels + "; ++i) o = { o }; return o;", Kind::type},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        outcome = runOnce("function main(c) { " + c.script + " }");
        EXPECT_EQ(outcome.kind, c.kind);
        if (c.kind == Kind::type)
            EXPECT_EQ(outcome.text, tooDeep);
        else
            EXPECT_EQ(outcome.text.size(), 6 * std::size_t(kScriptAnswerDepth - 1) + 2); // {"o":…}
    }
}

} // namespace
} // namespace quenzit
