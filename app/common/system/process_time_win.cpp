/*
 * Adds up the kernel and user time Windows keeps for a process and returns it in whole
 * milliseconds.
 */
#ifdef _WIN32

#include "common/system/process_time.h"

#include <windows.h>

namespace quenzit {

std::optional<std::chrono::milliseconds> processorTimeOf(std::int64_t processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId));
    if (!process)
        return std::nullopt;
    FILETIME created {};
    FILETIME exited {};
    FILETIME kernel {};
    FILETIME user {};
    const bool read = GetProcessTimes(process, &created, &exited, &kernel, &user) != FALSE;
    CloseHandle(process);
    if (!read)
        return std::nullopt;
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // In units of 100 ns.
    return std::chrono::milliseconds(static_cast<std::int64_t>((ticks(kernel) + ticks(user)) / 10'000));
}

} // namespace quenzit

#endif
