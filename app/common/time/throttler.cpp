#include "common/time/throttler.h"

namespace quenzit {

namespace {

// Runs on scope exit, also when the function raises.
template <typename F> struct ScopeExit {
    F action;
    ~ScopeExit() { action(); }
};
template <typename F> ScopeExit(F) -> ScopeExit<F>;

} // namespace

bool Throttler::call(
    const TimerTag& tag, std::function<void()> function, std::chrono::milliseconds duration, bool fire)
{
    if (isBusy(tag))
        return true;
    const auto generation = nextGeneration_++;
    std::unique_ptr<Timer> timer;
    if (fire) {
        function();
        timer = timers_.startSingleShot(duration, [this, tag, generation] { close(tag, generation); });
    } else {
        // The tag stays busy while the trailing function runs, so a call it makes for the same
        // tag is dropped; it is freed afterwards whatever the function does.
        timer = timers_.startSingleShot(duration, [this, tag, generation, function = std::move(function)] {
            ScopeExit freeTag {[&] { close(tag, generation); }};
            function();
        });
    }
    windows_[tag] = Window {std::move(timer), generation};
    return false;
}

void Throttler::cancel(const TimerTag& tag)
{
    windows_.erase(tag);
}

void Throttler::close(const TimerTag& tag, std::uint64_t generation)
{
    const auto it = windows_.find(tag);
    if (it != windows_.end() && it->second.generation == generation)
        windows_.erase(it);
}

Throttler& throttler()
{
    static Throttler instance;
    return instance;
}

} // namespace quenzit
