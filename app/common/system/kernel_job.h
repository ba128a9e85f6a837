#pragma once

#include <cstdint>

namespace quenzit {

// Windows: puts the process into the one job of the client's kernel children, which ends them
// when the client's last handle to it closes (the system closes it when the client ends in any
// way, killed or crashed included). Elsewhere the child is tied to the client when it starts.
// Free of Qt, so the Windows cross-build compiles it too. False when the process could not join.
bool joinKernelJob(std::int64_t processId);

} // namespace quenzit
