#pragma once

#include "common/time/timer_source.h"
#include "common/time/timer_tag.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace quenzit {

// Coalesces bursts of calls per tag: only the last call of a burst runs, one duration after it.
// The function carries its own arguments (bind them into the closure). Used on one thread.
class Debouncer {
public:
    static constexpr std::chrono::milliseconds kDefaultDuration {600};

    explicit Debouncer(TimerSource& timers = qtTimerSource())
        : timers_(timers)
    { }

    void call(const TimerTag& tag, std::function<void()> function,
        std::chrono::milliseconds duration = kDefaultDuration);
    // The pending function of the tag never runs.
    void cancel(const TimerTag& tag);
    bool isPending(const TimerTag& tag) const { return pending_.count(tag) > 0; }

private:
    TimerSource& timers_;
    std::map<TimerTag, std::unique_ptr<Timer>> pending_;
};

// The process-wide debouncer on the UI thread's event loop.
Debouncer& debouncer();
// The debouncer for work on `timers`: the process-wide one on Qt's timers, else one made on
// `timers` and kept in `own` (tests bring fake timers).
Debouncer& debouncerOn(TimerSource& timers, std::unique_ptr<Debouncer>& own);

} // namespace quenzit
