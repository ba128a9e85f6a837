#pragma once

#include "common/time/clock.h"

namespace quenzit {

// A clock that moves only when told to. Starts at the given wall time (2025-01-01T00:00:00Z by
// default) with its monotonic time at an arbitrary fixed point.
class FakeClock final : public Clock {
public:
    static constexpr std::int64_t kDefaultStartEpochMs = 1735689600000;

    explicit FakeClock(std::int64_t startEpochMs = kDefaultStartEpochMs);

    WallTime now() const override;
    MonotonicTime monotonicNow() const override;

    // Moves both times forward; negative durations are ignored.
    void advance(std::chrono::nanoseconds by);
    // Sets the calendar time alone, forward or back, as a user changing the system clock would.
    void setWallEpochMs(std::int64_t epochMs);
    // Makes every later read move both times forward by the step first, like a running clock
    // seen by code that polls it. Zero (the default) keeps the clock still between advances.
    void setStepPerRead(std::chrono::nanoseconds step) { stepPerRead_ = step; }
    int reads() const { return reads_; }

private:
    void tick() const;

    mutable WallTime wall_;
    mutable MonotonicTime monotonic_;
    std::chrono::nanoseconds stepPerRead_ {0};
    mutable int reads_ = 0;
};

} // namespace quenzit
