#pragma once

#include "common/time/completer.h"
#include "common/time/timer_source.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace quenzit {

// Waits until `condition` holds, looking at once and then every `interval`, for at most `limit`;
// true when it held. Looking, rather than awaiting a completion, keeps the wait alive when the
// thing waited for is replaced meanwhile (a connection signal renewed by a disconnect).
inline QCoro::Task<bool> waitUntil(TimerSource& timers, std::function<bool()> condition,
    std::chrono::milliseconds limit, std::chrono::milliseconds interval)
{
    if (condition())
        co_return true;
    Completer<bool> done;
    std::unique_ptr<Timer> poll = timers.startPeriodic(interval, [done, condition]() mutable {
        if (condition())
            done.safeComplete(true);
    });
    std::unique_ptr<Timer> deadline
        = timers.startSingleShot(limit, [done, condition]() mutable { done.safeComplete(condition()); });
    auto waiting = done.future();
    const bool held = co_await std::move(waiting);
    co_return held;
}

} // namespace quenzit
