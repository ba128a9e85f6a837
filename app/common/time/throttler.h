#pragma once

#include "common/time/timer_source.h"
#include "common/time/timer_tag.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace quenzit {

// Lets one call per tag through in each window of the duration and drops the rest. With `fire`
// the first call of a window runs at once; without it, it runs when the window ends (a later
// call in the window never replaces it). Used on one thread.
class Throttler {
public:
    static constexpr std::chrono::milliseconds kDefaultDuration {600};

    explicit Throttler(TimerSource& timers = qtTimerSource())
        : timers_(timers)
    { }

    // True when the call was dropped because the tag is busy, false when it was taken.
    bool call(const TimerTag& tag, std::function<void()> function,
        std::chrono::milliseconds duration = kDefaultDuration, bool fire = false);
    // Drops a pending trailing call; the tag is free at once.
    void cancel(const TimerTag& tag);
    bool isBusy(const TimerTag& tag) const { return windows_.count(tag) > 0; }

private:
    struct Window {
        std::unique_ptr<Timer> timer;
        std::uint64_t generation;
    };

    // Frees the tag unless a newer window has replaced this one meanwhile.
    void close(const TimerTag& tag, std::uint64_t generation);

    TimerSource& timers_;
    std::map<TimerTag, Window> windows_;
    std::uint64_t nextGeneration_ = 1;
};

// The process-wide throttler on the UI thread's event loop.
Throttler& throttler();

} // namespace quenzit
