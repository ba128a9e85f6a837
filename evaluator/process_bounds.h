#pragma once

#include <chrono>
#include <cstddef>

namespace quenzit {

// The evaluator's own process, bounded by the operating system. Free of Qt, so the Windows side
// is compiled by the Windows source check.

// Standard input and output carry bytes as they are (Windows would translate line breaks), and a
// crash ends the process quietly: no dialog, no core file.
void prepareEvaluatorProcess();

// From now on the process may take at most `memoryGrowth` bytes of memory beyond what it holds now
// (address space here, committed memory in a job on Windows; an allocation past it fails) and at
// most `processorTime` of processor time in all. False when the system refused either bound.
bool boundEvaluatorProcess(std::size_t memoryGrowth, std::chrono::seconds processorTime);

// The size of the calling thread's stack (the main thread's: the system's stack limit here, the
// program's reserve on Windows).
std::size_t threadStackSize();

} // namespace quenzit
