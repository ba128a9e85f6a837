#pragma once

#include "quenzit/script_limits.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quenzit {

// How one evaluation ended.
struct ScriptOutcome {
    enum class Kind {
        object, // the JSON text of the object `main` returned
        exception, // the text of the exception the script raised (its head when it is long)
        type, // what `main` returned instead of a plain object ("a number", "an array" ...)
        memory, // the script reached the memory bound; no text
        time, // the script was stopped at its processor-time deadline; no text
    };
    Kind kind;
    std::string text;
};

// A QuickJS runtime and context of its own for one override script, never reused: the script
// must define a function `main`, which is called with the configuration as an object and returns
// the configuration to use. The configuration is read, the result checked and written as JSON and
// an exception told through the engine's C interface, so nothing a script replaces (JSON, Object,
// Array, String, Promise) changes them. No Qt: the evaluator starts in a few milliseconds.
//
// What comes out is well-formed UTF-8 and bounded (quenzit/script_limits.h): a string the script
// cut inside a surrogate pair has U+FFFD for the lone half; an exception's text is cut to its
// head; console.log, its siblings and print write one line per call to the error output, marked
// "[script] " and with the line breaks and other control characters of their text escaped, so
// nothing a script writes reads as a line of the client's; a line that does not fit in the bound
// per run is dropped and the run ends with one line saying how many were; a result nested deeper
// than the bound is a type error, found before anything recurses over it.
class ScriptEngine {
public:
    struct Bounds {
        // What the script may allocate beyond what the engine holds when the run starts. Reaching
        // it stops the script, even one that catches the engine's out-of-memory error.
        std::size_t memory = kScriptMemoryLimit;
        // The engine's stack, in bytes of the thread's own: deeper recursion is the script's
        // InternalError, never a crash. At most half the calling thread's stack: writing the
        // result takes some of the rest.
        std::size_t stack = kScriptEngineDefaultStack;
        // The script is interrupted once the process has taken this much processor time in all
        // (processorTime()); a run that never reaches the engine's interrupt check (one long
        // built-in call) is left to the caller's bounds. The wall clock is none of the engine's:
        // a script that reaches the check is running, and makes progress however slowly.
        std::chrono::nanoseconds processorDeadline = std::chrono::nanoseconds::max();
    };

    // Creates the runtime and the context, on the thread that will run the script.
    explicit ScriptEngine(const Bounds& bounds);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // False when the engine could not be created (no memory).
    explicit operator bool() const;

    // The outcome of the script over the configuration (JSON text). Once per engine.
    ScriptOutcome run(std::string_view script, std::string_view configJson);

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace quenzit
