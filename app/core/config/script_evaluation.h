#pragma once

#include "common/json/json_reader.h"
#include "core/config/real_profile.h"

#include "quenzit/script_limits.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quenzit {

// An override script failed: the JavaScript engine's text of the exception it raised, or the note
// that it ran out of time or memory, returned too much, or could not be run at all.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An override script's `main` returned no plain object: a type error of the configuration, which
// the script, not the profile, is to blame for.
class ScriptTypeError : public ConfigTypeError {
public:
    using ConfigTypeError::ConfigTypeError;
};

// Where an override script runs and its bounds (their values: quenzit/script_limits.h, shared with
// the evaluator).
struct ScriptSandbox {
    QString evaluator; // the evaluator program (AppPath::scriptEvaluatorPath)
    std::chrono::milliseconds timeLimit = kScriptTimeLimit;
    std::size_t memoryLimit = kScriptMemoryLimit;
    std::size_t resultLimit = kScriptResultLimit;
};

// Runs a profile's override script over the parsed configuration: the script must define a
// function `main`, which is called with the configuration as an object and returns the
// configuration to use. A missing or null "proxy-providers" becomes an empty mapping first, so
// the script always finds one.
//
// Every evaluation runs in a new evaluator process, started and waited for on a worker thread; the
// calling thread (which must run a Qt event loop) is not blocked. The evaluator's engine bounds the
// script's memory, stack and time, the operating system bounds the process, and the client ends it
// at the time limit, so nothing a script does reaches the client. Raises ScriptError for an
// exception (one without text gets a message of its own), a run past the time limit (start and
// answer included), a script that reached the memory bound, a result longer than the result
// limit, an evaluator that cannot be started, stops unexpectedly (a crash, a signal) or answers
// something that cannot be read; ScriptTypeError when `main` returns anything but a plain object
// (undefined, null, a primitive, an array, a function, a promise, an object whose JSON form is not
// an object).
QCoro::Task<Json> handleEvaluate(std::string script, Json config, ScriptSandbox sandbox);

// The evaluation itself, waited for on the calling thread, given the configuration as JSON text.
Json evaluateScript(std::string_view script, std::string_view configJson, const ScriptSandbox& sandbox);

} // namespace quenzit
