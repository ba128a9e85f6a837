/*
 * Reads processor time from the system and gives it in nanoseconds, for the whole process or for
 * the calling thread. A failed reading comes back as the largest value, so a check that the time
 * has reached a deadline then holds and the script is stopped.
 */
#include "processor_clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

namespace quenzit {

namespace {

#ifdef _WIN32
// Kernel and user time together, as the system counts them in units of 100 ns.
std::chrono::nanoseconds sum(const FILETIME& kernel, const FILETIME& user)
{
    const auto ticks = [](const FILETIME& time) {
        // Widened before the shift, since shifting a 32-bit value by 32 is undefined; high 1 and
        // low 5 give 4294967301.
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return std::chrono::nanoseconds(static_cast<long long>((ticks(kernel) + ticks(user)) * 100));
}
#else
std::chrono::nanoseconds timeOf(clockid_t clock)
{
    timespec now {};
    if (clock_gettime(clock, &now) != 0)
        return std::chrono::nanoseconds::max();
    // 2 s and 5 ns give 2000000005.
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
#endif

} // namespace

std::chrono::nanoseconds processorTime()
{
#ifdef _WIN32
    FILETIME created {};
    FILETIME exited {};
    FILETIME kernel {};
    FILETIME user {};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return std::chrono::nanoseconds::max();
    return sum(kernel, user);
#else
    return timeOf(CLOCK_PROCESS_CPUTIME_ID);
#endif
}

std::chrono::nanoseconds callingThreadProcessorTime()
{
#ifdef _WIN32
    FILETIME created {};
    FILETIME exited {};
    FILETIME kernel {};
    FILETIME user {};
    // GetCurrentThread returns a pudo-handle meaning whichever thread calls, so it needs no
    // closing.
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return std::chrono::nanoseconds::max();
    return sum(kernel, user);
#else
    return timeOf(CLOCK_THREAD_CPUTIME_ID);
#endif
}

} // namespace quenzit
