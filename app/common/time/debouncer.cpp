#include "common/time/debouncer.h"

namespace quenzit {

void Debouncer::call(const TimerTag& tag, std::function<void()> function, std::chrono::milliseconds duration)
{
    pending_.erase(tag);
    // The tag is freed before the function runs, so a function that raises cannot block it and a
    // function that debounces itself again is taken.
    pending_[tag] = timers_.startSingleShot(duration, [this, tag, function = std::move(function)] {
        pending_.erase(tag);
        function();
    });
}

void Debouncer::cancel(const TimerTag& tag)
{
    pending_.erase(tag);
}

Debouncer& debouncer()
{
    static Debouncer instance;
    return instance;
}

Debouncer& debouncerOn(TimerSource& timers, std::unique_ptr<Debouncer>& own)
{
    if (&timers == &qtTimerSource())
        return debouncer();
    if (!own)
        own = std::make_unique<Debouncer>(timers);
    return *own;
}

} // namespace quenzit
