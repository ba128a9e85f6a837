#pragma once

#include "common/time/fake_clock.h"
#include "common/time/timer_source.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace quenzit {

// Timers driven by hand for tests. advance() moves the clock forward and fires every timer that
// falls due on the way, in time order (timers due at the same moment in the order they were
// started), on the calling thread; the clock shows each timer's due time while it fires.
class FakeTimerSource final : public TimerSource {
public:
    explicit FakeTimerSource(FakeClock& clock);
    ~FakeTimerSource() override;

    std::unique_ptr<Timer> startSingleShot(
        std::chrono::milliseconds delay, std::function<void()> callback) override;
    std::unique_ptr<Timer> startPeriodic(
        std::chrono::milliseconds interval, std::function<void()> callback) override;
    void runAfter(std::chrono::milliseconds delay, std::function<void()> callback) override;

    void advance(std::chrono::milliseconds by);
    // Fires whatever is due now without moving the clock (zero-delay timers).
    void runDue() { advance(std::chrono::milliseconds(0)); }
    // Number of timers waiting to fire.
    std::size_t pendingCount() const;
    // Time until the next timer falls due, or -1 ms when none waits.
    std::chrono::milliseconds nextDueIn() const;

    FakeClock& clock() { return clock_; }

    struct Entry {
        Clock::MonotonicTime due;
        std::chrono::milliseconds interval; // zero for a single shot
        std::function<void()> callback;
    };
    using Queue = std::map<std::uint64_t, Entry>;

private:
    std::unique_ptr<Timer> start(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
        std::function<void()> callback, bool withHandle);

    FakeClock& clock_;
    std::shared_ptr<Queue> queue_;
    std::uint64_t nextId_ = 1;
};

} // namespace quenzit
