// The evaluator's engine run in this process: every way a run ends, each engine freed after its
// run. QuickJS keeps its assertions on, and freeing a runtime that still holds a value asserts, so
// a value the wrapper forgets to free on any of these roads fails the test.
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
        bounds.deadline = std::chrono::steady_clock::now() + 200ms;
        const ScriptOutcome outcome = runOnce(c.script, bounds);
        EXPECT_EQ(outcome.kind, c.kind) << outcome.text;
        EXPECT_EQ(outcome.text, c.text);
    }
}

// The script writes to the error output, which the client forwards to its own.
TEST(ScriptEngine, ConsoleWritesALineToTheErrorOutput)
{
    testing::internal::CaptureStderr();
    const ScriptOutcome outcome = runOnce("function main(c) { console.log('mode', c.mode, 1); return {}; }");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "mode rule 1\n");
    EXPECT_EQ(outcome.kind, Kind::object);
}

} // namespace
} // namespace quenzit
