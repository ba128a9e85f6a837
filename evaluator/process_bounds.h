#pragma once

#include <chrono>
#include <cstddef>

namespace quenzit {

// The evaluator's own process, bounded by the operating system. Free of Qt, so the Windows side
// is compiled by the Windows source check.

// Standard input and output carry bytes as they are (Windows would translate line breaks), and a
// crash ends the process quietly: no dialog, no core file. On Linux the process also ends with the
// thread that started it (its client), and ends at once should that be gone already.
void prepareEvaluatorProcess();

// Whether the client that started the evaluator is gone: on Linux, the process was handed to
// another parent, or nothing reads its answer any more. Never on Windows, where the client's job
// object takes the evaluator with it.
bool clientIsGone();

// From now on the process may take at most `memoryGrowth` bytes of memory beyond what it holds now
// (address space here, committed memory in a job on Windows; an allocation past it fails) and at
// most `processorTime` of processor time in all. Where the system warns at that bound (SIGXCPU on
// Linux), the process ends with `outOfTimeCode`, as at its own limit; the system kills it
// `killAfter` later only should that fail. On Windows the job ends it at the bound (its user time
// only). False when the system refused either bound.
bool boundEvaluatorProcess(std::size_t memoryGrowth, std::chrono::seconds processorTime,
    std::chrono::seconds killAfter, int outOfTimeCode);

// Ends the process with `code` at once, whatever its other threads are doing: no buffer is
// flushed, no lock taken and nothing of the C library's or the system libraries' is torn down, so
// a thread blocked writing output that nobody reads, or holding a lock of the C library's, cannot
// hold it up. (On Windows, exiting runs every library's detach, where the C library flushes its
// streams and waits for their locks: under wine an evaluator whose engine was blocked writing to
// its error output never ended.)
[[noreturn]] void endProcess(int code);

// Runs `body(context)` on a new thread whose stack is `stackBytes` (reserved, not committed) and
// waits for it to return. False when the thread could not be started.
bool runOnThread(std::size_t stackBytes, void (*body)(void*), void* context);

} // namespace quenzit
