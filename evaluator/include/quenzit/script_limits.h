#pragma once

// Every bound an override script runs under, in one place: the client (quenzit_core) passes the
// time limit and the memory bound to the evaluator (quenzitScript) and bounds the answer it
// reads; the evaluator holds the rest itself. Free of Qt, as the evaluator is.
#include <algorithm>
#include <chrono>
#include <cstddef>

namespace quenzit {

// How much processor time an override script may take: the evaluator's own, from its start to
// the end of its answer, so a script sharing its core with busy programs is not stopped for their
// work. The limit only ends a script that never ends, so it lies where no correct script over a
// large profile meets it: a region-grouping script with lookahead regular expressions over 10,000
// proxies (tests/fixtures/region_lookahead_override.js) takes about 7 s of processor time (this
// engine's regular expressions are many times slower than a JIT's), over 30,000 proxies 19 s. The
// client's window stays responsive meanwhile: the evaluation runs on a worker.
inline constexpr std::chrono::milliseconds kScriptTimeLimit {60'000};
// How long an evaluator may go without making progress, on the wall clock, before it is ended
// (exit kStalled). Its work is bounded by its processor time alone, the limit above: a script on a
// crowded core takes its share of it every few tens of milliseconds (a core shared with a hundred
// busy loops still gives it 100 ms in this window), however long it then takes on the wall clock.
// An evaluator whose processor time does not move for so long is not running at all: blocked
// writing output nobody reads, waiting for a request that never comes, or stopped. The wall clock
// once ended any evaluation at five times its limit: a large script was stopped after 312 s with
// 31 s of processor time taken (half its limit), and 1.2 s of work under a 2.6 s limit beside 19
// busy loops at 13 s.
inline constexpr std::chrono::milliseconds kScriptStallWindow {10'000};
// How much processor time counts as progress within that window: more than a count kept in whole
// clock ticks can gain by its rounding alone (10 ms on Linux, 15.6 ms on Windows; the process's and
// a thread's counts, each rounded), and far more than the evaluator's watchdog takes looking. A
// script getting a five-hundredth of a core still makes it.
inline constexpr std::chrono::milliseconds kScriptStallProgress {20};
// How long past its processor-time limit the evaluator's watchdog ends it whatever the engine is
// doing (a regular expression that backtracks never reaches the engine's interrupt check), should
// no client do so, and how much longer than the stall window the client waits before it ends a
// stalled evaluator itself (one stopped cannot end itself); and how often, at most, the watchdog
// looks at the processor time and the parent.
inline constexpr std::chrono::milliseconds kScriptWatchdogMargin {1000};
inline constexpr std::chrono::milliseconds kScriptWatchdogPoll {250};
// The operating system's own processor-time bound on the evaluator (RLIMIT_CPU; a job's user-time
// limit on Windows): a backstop should the watchdog not end it, so it must never come first. The
// system counts otherwise than the evaluator (Linux charges each clock tick whole to whatever runs
// at that moment), and on a loaded machine a bound 2 s past a limit of 60 s fired at 59.5-65 s of
// the evaluator's own count, before its answer. So it lies past the watchdog by a quarter of the
// limit, and by at least kScriptSystemTimeMarginLeast, in whole seconds.
inline constexpr std::chrono::seconds kScriptSystemTimeMarginLeast {10};
inline constexpr std::chrono::seconds scriptSystemTimeBound(std::chrono::milliseconds timeLimit)
{
    return std::chrono::ceil<std::chrono::seconds>(timeLimit + kScriptWatchdogMargin
        + std::max<std::chrono::milliseconds>(timeLimit / 4, kScriptSystemTimeMarginLeast));
}
// Where the system warns before it kills (SIGXCPU at the bound on Linux, which the evaluator takes
// as its processor-time limit and ends with kOutOfTime), it kills (SIGKILL) this much later only
// should the warning not end it.
inline constexpr std::chrono::seconds kScriptSystemKillAfter {5};
// How much memory an override script may take: far above what a script over any real profile
// needs, far below what would take the machine down.
inline constexpr std::size_t kScriptMemoryLimit = std::size_t(512) * 1024 * 1024;
// How long the configuration a script returns may be as JSON text: a profile with 10,000 proxies
// is about 3.6 MB, and within its memory bound the engine writes little more than this.
inline constexpr std::size_t kScriptResultLimit = std::size_t(64) * 1024 * 1024;

// The engine's stack in the evaluator, which runs it on a thread of twice this (the rest is the
// answer's writer's and the C library's): a script that recurses once per proxy over a profile of
// 10,000 proxies runs, deeper than the default stack of a JIT engine allows (a one-line recursion
// reaches about 30,000 levels on Linux and over 20,000 on Windows, against about 15,000 there);
// its end is the script's InternalError.
inline constexpr std::size_t kScriptEngineStack = std::size_t(16) << 20;
inline constexpr std::size_t kScriptEngineThreadStack = 2 * kScriptEngineStack;
// The engine's stack where no other is given (an engine made on a thread of another program's, as
// its unit test does): what any thread of at least 2 MiB can spare.
inline constexpr std::size_t kScriptEngineDefaultStack = std::size_t(1) << 20;
// How deep the configuration a script returns may nest (the object itself is the first level). A
// real configuration nests fewer than 10 levels; the engine's writer and the client's YAML writer
// both recurse (and indent) once per level, so a bound keeps both within any thread's stack.
inline constexpr int kScriptAnswerDepth = 512;
// How much of the text of an exception the evaluator answers, in bytes of UTF-8: the client logs
// the text and shows it as a message.
inline constexpr std::size_t kScriptExceptionText = std::size_t(4) << 10;
// How much a script may write with console.log and print in one evaluation, in bytes of the error
// output ("[script] " and the escapes included); the client's error output gets whole lines only:
// a line that does not fit is dropped, later ones that fit are written, and one line at the end
// says how many were dropped.
inline constexpr std::size_t kScriptConsoleOutput = std::size_t(64) << 10;
// Once a script reached its memory bound, the largest block the engine still gives it until the
// script is stopped at the engine's next check (thousands of steps away): a script that catches
// the engine's error cannot fill what it freed again and again meanwhile, and the engine still has
// what it needs to raise its errors.
inline constexpr std::size_t kScriptLargestBlockWhenExhausted = std::size_t(4) << 10;

// The arguments the evaluator accepts: a memory bound far past any machine would wrap around in
// its sums, a time limit past a year would overflow its clock.
inline constexpr std::size_t kScriptMemoryArgumentMax = std::size_t(1) << 40;
inline constexpr std::size_t kScriptTimeArgumentMaxMs = std::size_t(365) * 24 * 3600 * 1000;

} // namespace quenzit
