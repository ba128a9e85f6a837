#pragma once

#include "common/clock.h"

namespace quenzit {

// A clock that moves only when told to. Starts at the given wall time (2025-01-01T00:00:00Z by
// default) with its monotonic time at an arbitrary fixed point.
class FakeClock final : public Clock {
public:
    static constexpr std::int64_t kDefaultStartEpochMs = 1735689600000;

    explicit FakeClock(std::int64_t startEpochMs = kDefaultStartEpochMs);

    WallTime now() const override { return wall_; }
    MonotonicTime monotonicNow() const override { return monotonic_; }

    // Moves both times forward; negative durations are ignored.
    void advance(std::chrono::nanoseconds by);
    // Sets the calendar time alone, forward or back, as a user changing the system clock would.
    void setWallEpochMs(std::int64_t epochMs);

private:
    WallTime wall_;
    MonotonicTime monotonic_;
};

} // namespace quenzit
