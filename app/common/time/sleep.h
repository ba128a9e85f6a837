#pragma once

#include "common/time/timer_source.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <memory>

namespace quenzit {

// Suspends the awaiting coroutine for a delay on the given timer source. The timer lives in the
// sleeping coroutine's frame, so destroying that coroutine cancels it.
//
// Awaiters here are trivially destructible on purpose: GCC 12 can destroy a temporary awaiter
// twice inside co_await, which must then do no harm.
class SleepAwaiter {
public:
    SleepAwaiter(TimerSource& source, std::chrono::milliseconds delay, std::unique_ptr<Timer>& slot)
        : source_(&source)
        , delay_(delay)
        , slot_(&slot)
    { }

    // Even a zero delay yields to the event loop once.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        *slot_ = source_->startSingleShot(delay_, [waiter] { waiter.resume(); });
    }
    void await_resume() const noexcept { }

private:
    TimerSource* source_;
    std::chrono::milliseconds delay_;
    std::unique_ptr<Timer>* slot_;
};

inline QCoro::Task<> sleepFor(TimerSource& source, std::chrono::milliseconds delay)
{
    std::unique_ptr<Timer> timer;
    co_await SleepAwaiter(source, delay, timer);
}

} // namespace quenzit
