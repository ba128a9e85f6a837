#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace quenzit {

// The processor time a process of ours has used so far, user and system time together; none when
// it cannot be read (the process has ended and been reaped, or the system keeps no such count).
// Free of Qt, so the Windows cross-build compiles it too.
std::optional<std::chrono::milliseconds> processorTimeOf(std::int64_t processId);

} // namespace quenzit
