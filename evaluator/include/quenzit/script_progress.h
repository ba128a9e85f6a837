#pragma once

// Whether an override-script evaluator still makes progress, as both its own watchdog and the
// client judge it (the bounds: kScriptStallWindow and kScriptStallProgress in script_limits.h).
// Free of Qt, as the evaluator is.
#include "quenzit/script_limits.h"

#include <chrono>
#include <optional>

namespace quenzit {

// Told the processor time the evaluator's work has taken at each look, it says when that has not
// grown by kScriptStallProgress for a whole window of the wall clock. A count that cannot be read
// is no progress. Measured from the last look that saw progress, not from the start, so a script
// that works slowly on a crowded core is never stalled however long it takes, and a count that only
// wavers by its rounding never passes the mark.
class ScriptProgress {
public:
    using Clock = std::chrono::steady_clock;

    explicit ScriptProgress(Clock::time_point now)
        : since_(now)
    { }

    // True once `work` has stayed below the mark for `window` since it last passed it.
    bool stalled(
        std::optional<std::chrono::nanoseconds> work, Clock::time_point now, std::chrono::milliseconds window)
    {
        if (work && *work >= mark_ + kScriptStallProgress) {
            mark_ = *work;
            since_ = now;
            return false;
        }
        return now - since_ >= window;
    }

private:
    // Where the work must pass kScriptStallProgress; the first reading passes it whatever it is.
    std::chrono::nanoseconds mark_ = std::chrono::nanoseconds::min();
    Clock::time_point since_;
};

} // namespace quenzit
