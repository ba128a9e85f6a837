#pragma once

#include <chrono>
#include <cstdint>

namespace quenzit {

// Where the app reads the time. Everything that stamps, measures or waits takes a Clock so that
// tests can move time by hand.
class Clock {
public:
    using WallTime = std::chrono::system_clock::time_point;
    using MonotonicTime = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    // Calendar time; it may jump when the user or the network adjusts the system clock.
    virtual WallTime now() const = 0;
    // Never goes back; for measuring intervals.
    virtual MonotonicTime monotonicNow() const = 0;

    std::int64_t epochMilliseconds() const;
    std::int64_t epochMicroseconds() const;
};

class SystemClock final : public Clock {
public:
    WallTime now() const override;
    MonotonicTime monotonicNow() const override;
};

// The stateless clock of the running system, shared by every default collaborator.
Clock& systemClock();

} // namespace quenzit
