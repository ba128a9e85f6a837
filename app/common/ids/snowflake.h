#pragma once

#include "common/time/clock.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace quenzit {

// The system clock went back behind the last id; no id is issued until it catches up.
class ClockMovedBackwardsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// 64-bit ids that rise with time: milliseconds since 2024-01-01T00:00:00Z in bits 63 to 22, the
// worker number in bits 21 to 12 and a per-millisecond sequence in bits 11 to 0. Used on the UI
// thread only.
class Snowflake {
public:
    static constexpr std::int64_t kEpochMs = 1704067200000;
    static constexpr std::int64_t kWorker = 1;
    static constexpr int kTimestampShift = 22;
    static constexpr int kWorkerShift = 12;
    static constexpr std::int64_t kSequenceMask = 0xFFF;

    explicit Snowflake(const Clock& clock = systemClock())
        : clock_(clock)
    { }

    // The next id. After 4096 ids within one millisecond it waits for the next millisecond.
    std::int64_t id();
    // The given id, or a new one when none is given.
    std::int64_t buildId(std::optional<std::int64_t> id) { return id ? *id : this->id(); }

private:
    const Clock& clock_;
    std::int64_t lastTimestamp_ = -1;
    std::int64_t sequence_ = 0;
};

// The process-wide generator over the system clock.
Snowflake& snowflake();

} // namespace quenzit
