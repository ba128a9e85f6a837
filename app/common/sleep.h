#pragma once

#include "common/timer_source.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <memory>

namespace quenzit {

// Suspends the awaiting coroutine for a delay on the given timer source. Destroying the suspended
// coroutine cancels the timer with it.
class SleepAwaiter {
public:
    SleepAwaiter(TimerSource& source, std::chrono::milliseconds delay)
        : source_(source), delay_(delay)
    {
    }

    // Even a zero delay yields to the event loop once.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        timer_ = source_.startSingleShot(delay_, [waiter] { waiter.resume(); });
    }
    void await_resume() const noexcept {}

private:
    TimerSource& source_;
    std::chrono::milliseconds delay_;
    std::unique_ptr<Timer> timer_;
};

inline QCoro::Task<> sleepFor(TimerSource& source, std::chrono::milliseconds delay)
{
    co_await SleepAwaiter(source, delay);
}

} // namespace quenzit
