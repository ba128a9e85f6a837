#pragma once

#include "common/json/json_reader.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quenzit {

// An override script failed: the JavaScript engine's text of the exception it raised, or the note
// that it ran out of time.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How long an override script may run before the engine is interrupted.
inline constexpr std::chrono::milliseconds kScriptTimeLimit {5000};
// How much the client's memory may grow while an override script runs before the engine is
// interrupted: far above what a script over any real profile needs, far below what would take
// the client (or the machine) down.
inline constexpr std::size_t kScriptMemoryLimit = std::size_t(512) * 1024 * 1024;

// Runs a profile's override script over the parsed configuration: the script must define a
// function `main`, which is called with the configuration as an object and returns the
// configuration to use. A missing or null "proxy-providers" becomes an empty mapping first, so
// the script always finds one.
//
// Every evaluation gets a new engine, created and run on a worker thread; the calling thread (which
// must run a Qt event loop) is not blocked. The result is read back through the engine's own
// JSON.stringify, so key order is kept and whole numbers stay integers. Raises ScriptError for an
// exception, a run past `limit`, and a run that makes the client's memory grow by more than
// `memoryLimit` bytes or finds no more memory; ConfigTypeError when `main` returns anything but a
// plain object (undefined, null, a primitive, an array, a function, a promise).
//
// The engine can only be interrupted between the script's own steps: one built-in call (filling a
// huge array, say) runs to its end first, so the memory can pass the bound by what that one call
// takes.
QCoro::Task<Json> handleEvaluate(std::string script, Json config,
    std::chrono::milliseconds limit = kScriptTimeLimit, std::size_t memoryLimit = kScriptMemoryLimit);

// The evaluation itself on the calling thread, given the configuration as JSON text.
Json evaluateScript(std::string_view script, std::string_view configJson, std::chrono::milliseconds limit,
    std::size_t memoryLimit = kScriptMemoryLimit);

// The memory the process holds in physical pages (resident set; the working set on Windows), in
// bytes; 0 when it cannot be read.
std::size_t residentMemory();

} // namespace quenzit
