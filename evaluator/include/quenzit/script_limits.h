#pragma once

// Every bound an override script runs under, in one place: the client (quenzit_core) passes the
// time limit and the memory bound to the evaluator (quenzitScript) and bounds the answer it
// reads; the evaluator holds the rest itself. Free of Qt, as the evaluator is.
#include <chrono>
#include <cstddef>

namespace quenzit {

// How long an override script may take, from the evaluator's start to the end of its answer. The
// limit only ends a script that never ends, so it lies where no correct script over a large
// profile meets it on a loaded machine: a region-grouping script with lookahead regular
// expressions over 10,000 proxies (tests/fixtures/region_lookahead_override.js) takes about 7 s of
// processor time (this engine's regular expressions are many times slower than a JIT's), and 23
// to 46 s on a machine with twice as many running jobs as cores. The client's window stays
// responsive meanwhile: the evaluation runs on a worker.
inline constexpr std::chrono::milliseconds kScriptTimeLimit {60'000};
// How long an evaluation may last on the wall clock, as a multiple of its time limit: the limit
// counts the evaluator's own processor time, so a script sharing its core with busy programs is not
// stopped for their work; this backstop only ends an evaluator that makes no progress at all.
inline constexpr int kScriptWallClockFactor = 5;
inline constexpr std::chrono::milliseconds scriptWallClockLimit(std::chrono::milliseconds timeLimit)
{
    return timeLimit * kScriptWallClockFactor;
}
// How much memory an override script may take: far above what a script over any real profile
// needs, far below what would take the machine down.
inline constexpr std::size_t kScriptMemoryLimit = std::size_t(512) * 1024 * 1024;
// How long the configuration a script returns may be as JSON text: a profile with 10,000 proxies
// is about 3.6 MB, and within its memory bound the engine writes little more than this.
inline constexpr std::size_t kScriptResultLimit = std::size_t(64) * 1024 * 1024;

// The engine's stack when the thread has at least twice this (else half the thread's): far deeper
// than any script over a configuration recurses; its end is the script's InternalError.
inline constexpr std::size_t kScriptEngineStack = std::size_t(4) << 20;
// How deep the configuration a script returns may nest (the object itself is the first level). A
// real configuration nests fewer than 10 levels; the engine's writer and the client's YAML writer
// both recurse (and indent) once per level, so a bound keeps both within any thread's stack.
inline constexpr int kScriptAnswerDepth = 512;
// How much of the text of an exception the evaluator answers, in bytes of UTF-8: the client logs
// the text and shows it as a message.
inline constexpr std::size_t kScriptExceptionText = std::size_t(4) << 10;
// How much a script may write with console.log and print in one evaluation, in bytes; the
// client's error output gets whole lines only, and one line saying how many were dropped.
inline constexpr std::size_t kScriptConsoleOutput = std::size_t(64) << 10;
// How long after its own time limit the evaluator's watchdog ends it, whatever the engine is
// doing (a regular expression that backtracks, a write that blocks), should no client do so.
inline constexpr std::chrono::milliseconds kScriptWatchdogMargin {1000};

// The arguments the evaluator accepts: a memory bound far past any machine would wrap around in
// its sums, a time limit past a year would overflow its clock.
inline constexpr std::size_t kScriptMemoryArgumentMax = std::size_t(1) << 40;
inline constexpr std::size_t kScriptTimeArgumentMaxMs = std::size_t(365) * 24 * 3600 * 1000;

} // namespace quenzit
