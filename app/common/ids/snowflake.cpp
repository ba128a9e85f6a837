/*
 * Packs a clock reading, a fixed worker number and a per-millisecond counter into one integer; the
 * last reading and the counter persist between calls so that successive ids keep rising.
 */
#include "common/ids/snowflake.h"

#include <string>

namespace quenzit {

std::int64_t Snowflake::id()
{
    auto now = clock_.epochMilliseconds();
    if (now < lastTimestamp_) {
        throw ClockMovedBackwardsError("Clock moved backwards. Refusing to generate id for "
            + std::to_string(lastTimestamp_ - now) + " milliseconds");
    }
    if (now == lastTimestamp_) {
        // The mask wraps 4095 to 0, so 0 here means 4096 values are used.
        sequence_ = (sequence_ + 1) & kSequenceMask;
        if (sequence_ == 0) {
            // The sequence is spent for this millisecond; at most about a millisecond of spinning.
            while (now <= lastTimestamp_)
                now = clock_.epochMilliseconds();
        }
    } else {
        sequence_ = 0;
    }
    lastTimestamp_ = now;
    return ((now - kEpochMs) << kTimestampShift) | (kWorker << kWorkerShift) | sequence_;
}

Snowflake& snowflake()
{
    static Snowflake instance;
    return instance;
}

} // namespace quenzit
