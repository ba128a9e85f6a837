#pragma once

#include <chrono>

namespace quenzit {

// The processor time this process has taken so far, all its threads together: what an override
// script's time limit counts, so that busy programs sharing its core do not use up its limit.
std::chrono::nanoseconds processorTime();

// The processor time the calling thread has taken so far: the watchdog leaves its own out when it
// looks for the engine's progress. Both counts are nanoseconds::max() when they cannot be read.
std::chrono::nanoseconds callingThreadProcessorTime();

} // namespace quenzit
