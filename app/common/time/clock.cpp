/*
 * Derives epoch counts from the virtual now(), so a substituted clock drives them too, and reads
 * real time from the standard clocks.
 */
#include "common/time/clock.h"

namespace quenzit {

std::int64_t Clock::epochMilliseconds() const
{
    // The cast truncates toward zero: 1999 microseconds after the epoch give 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
}

std::int64_t Clock::epochMicroseconds() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(now().time_since_epoch()).count();
}

Clock::WallTime SystemClock::now() const
{
    return std::chrono::system_clock::now();
}

Clock::MonotonicTime SystemClock::monotonicNow() const
{
    return std::chrono::steady_clock::now();
}

Clock& systemClock()
{
    // Constructed on the first call, thread-safely, so static initialisers elsewhere can use it.
    static SystemClock clock;
    return clock;
}

} // namespace quenzit
