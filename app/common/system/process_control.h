#pragma once

#include <cstdint>

namespace quenzit {

// Ends the process with the code: through the event loop when one runs (the runner then tears
// down in order), at once otherwise (a second instance refused during start-up).
void exitProcess(int code);

// The operating system's major version: 10 on Windows 10 and 11; here the kernel's major version.
std::int64_t operatingSystemMajorVersion();

} // namespace quenzit
