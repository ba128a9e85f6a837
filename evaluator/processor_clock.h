#pragma once

#include <chrono>

namespace quenzit {

// The processor time this process has taken so far, all its threads together: what an override
// script's time limit counts, so that busy programs sharing its core do not use up its limit.
std::chrono::nanoseconds processorTime();

} // namespace quenzit
