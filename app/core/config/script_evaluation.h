#pragma once

#include "common/json/json_reader.h"
#include "core/config/real_profile.h"

#include "quenzit/script_limits.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quenzit {

// An override script failed. what() is the English text for the log; the kind and its figure
// are for the user's message, which is worded in the app's language (apply_failure.cpp).
class ScriptError : public std::runtime_error {
public:
    enum class Kind {
        thrown, // the script raised an exception: text() is the engine's text of it
        thrownWithoutText, // an exception whose text is empty or blank (`throw ""`)
        processorTime, // stopped at the time limit (figure, ms) of the evaluator's processor time
        stalled, // stopped having made no progress for a while (figure, ms): the evaluator stalled
        memory, // stopped at the memory bound (figure, bytes)
        resultSize, // the answer grew past the result limit (figure, bytes)
        notStarted, // the evaluator could not be started: text() is the system's reason
        refused, // the evaluator refused the request or its arguments
        unreadableAnswer, // the evaluator's answer cannot be read
        signal, // the evaluator ended by the signal (figure)
        crashCode, // the evaluator ended by the Windows exception (figure, the NTSTATUS code)
        exitCode, // the evaluator ended with an exit code (figure) of no meaning to the client
    };

    // What the script raised, in the engine's words.
    explicit ScriptError(std::string thrown);
    ScriptError(Kind kind, std::uint64_t figure, std::string text = {});

    Kind kind() const { return kind_; }
    std::uint64_t figure() const { return figure_; }
    const std::string& text() const { return text_; }

private:
    Kind kind_;
    std::uint64_t figure_ = 0;
    std::string text_;
};

// An override script's `main` returned no plain object: a type error of the configuration, which
// the script, not the profile, is to blame for. what() is the English text for the log.
class ScriptTypeError : public ConfigTypeError {
public:
    // What `main` returned instead.
    enum class Returned {
        undefined,
        null,
        function,
        number,
        string,
        boolean,
        symbol,
        bigint,
        otherPrimitive,
        array,
        promise,
        notPlainObject,
        withoutJsonForm,
        tooDeep, // an object nested deeper than depth() levels
        unknown, // a value the evaluator names in words the client does not know
    };

    explicit ScriptTypeError(Returned returned, int depth = 0);
    // The evaluator's words for what `main` returned ("a number", "an array" ...).
    static ScriptTypeError fromWords(std::string_view words);

    Returned returned() const { return returned_; }
    int depth() const { return depth_; }

private:
    ScriptTypeError(Returned returned, int depth, const std::string& words);

    Returned returned_;
    int depth_;
};

// An evaluation was ended before its script was, because the client no longer waits for it (it is
// exiting). Not the script's failure: nothing is told.
class ScriptCancelled : public std::runtime_error {
public:
    ScriptCancelled();
};

// Ends evaluations early: the client is going and waits for none of them.
class ScriptCancellation {
public:
    // Every evaluation under it ends with ScriptCancelled within a fraction of a second, its
    // evaluator killed, and every later one at once, for good.
    void cancel() { cancelled_.store(true); }
    bool cancelled() const { return cancelled_.load(); }

    // The client's own, which its exit cancels.
    static ScriptCancellation& client();

private:
    std::atomic<bool> cancelled_ {false};
};

// Where an override script runs and its bounds (their values: quenzit/script_limits.h, shared with
// the evaluator).
struct ScriptSandbox {
    QString evaluator; // the evaluator program (AppPath::scriptEvaluatorPath)
    std::chrono::milliseconds timeLimit = kScriptTimeLimit;
    std::size_t memoryLimit = kScriptMemoryLimit;
    std::size_t resultLimit = kScriptResultLimit;
    const ScriptCancellation* cancellation = &ScriptCancellation::client();
    // Reads the evaluator's processor time so far; processorTimeOf when unset (tests give a clock
    // of their own).
    std::function<std::optional<std::chrono::milliseconds>(std::int64_t processId)> processorTime {};
};

// Runs a profile's override script over the parsed configuration: the script must define a
// function `main`, which is called with the configuration as an object and returns the
// configuration to use. A missing or null "proxy-providers" becomes an empty mapping first, so
// the script always finds one.
//
// Every evaluation runs in a new evaluator process, started and waited for on a worker thread; the
// calling thread (which must run a Qt event loop) is not blocked. The evaluator's engine bounds the
// script's memory, stack and time, the operating system bounds the process, and the client ends it
// once its processor time passes the time limit by kScriptWatchdogMargin, or once that time has not
// moved for kScriptStallWindow and the margin (an evaluator that makes no progress; one that works
// slowly on a crowded core is never ended for it), so nothing a script does reaches the client. Raises
// ScriptError for an exception (one without text is told as such), a run past either time bound, a script
// that reached the memory bound, a result longer than the result limit, an evaluator that cannot be started,
// stops unexpectedly (a crash, a signal) or answers something that cannot be read; ScriptTypeError when
// `main` returns anything but a plain object (undefined, null, a primitive, an array, a function, a
// promise, an object whose JSON form is not an object); ScriptCancelled when the sandbox's
// cancellation ends it.
QCoro::Task<Json> handleEvaluate(std::string script, Json config, ScriptSandbox sandbox);

// The evaluation itself, waited for on the calling thread, given the configuration as JSON text.
Json evaluateScript(std::string_view script, std::string_view configJson, const ScriptSandbox& sandbox);

} // namespace quenzit
