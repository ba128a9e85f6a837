/*
 * Holds a wall time and a monotonic time that move together through tick() and advance(), while
 * setWallEpochMs() shifts the first alone.
 */
#include "common/time/fake_clock.h"

namespace quenzit {

FakeClock::FakeClock(std::int64_t startEpochMs)
    : wall_(std::chrono::milliseconds(startEpochMs))
    , monotonic_(std::chrono::hours(1))
{ }

Clock::WallTime FakeClock::now() const
{
    tick();
    return wall_;
}

Clock::MonotonicTime FakeClock::monotonicNow() const
{
    // A read of either time steps both, so they stay in line.
    tick();
    return monotonic_;
}

void FakeClock::tick() const
{
    ++reads_;
    if (stepPerRead_.count() > 0) {
        wall_ += std::chrono::duration_cast<WallTime::duration>(stepPerRead_);
        monotonic_ += std::chrono::duration_cast<MonotonicTime::duration>(stepPerRead_);
    }
}

void FakeClock::advance(std::chrono::nanoseconds by)
{
    // Ignoring negative steps keeps the monotonic time from running backwards.
    if (by.count() <= 0)
        return;
    wall_ += std::chrono::duration_cast<WallTime::duration>(by);
    monotonic_ += std::chrono::duration_cast<MonotonicTime::duration>(by);
}

void FakeClock::setWallEpochMs(std::int64_t epochMs)
{
    wall_ = WallTime(std::chrono::milliseconds(epochMs));
}

} // namespace quenzit
