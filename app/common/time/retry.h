#pragma once

#include "common/time/sleep.h"
#include "common/time/timer_source.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <stdexcept>
#include <type_traits>

namespace quenzit {

// Runs `task` (no arguments, gives a QCoro::Task<T>) and runs it again while `retryIf(result)`
// asks for another try, at most `maxAttempts` times with `delay` between runs. Gives the last
// result even when the test still asks for more. An error of the task or the test ends it at once.
template <typename TaskFunction, typename RetryIf>
auto retry(TimerSource& timers, RetryIf retryIf, TaskFunction task, int maxAttempts = 3,
    std::chrono::milliseconds delay = std::chrono::milliseconds(200))
    -> QCoro::Task<typename std::invoke_result_t<TaskFunction&>::value_type>
{
    if (maxAttempts < 1)
        throw std::invalid_argument("retry needs at least one attempt");
    for (int attempt = 1;; ++attempt) {
        auto result = co_await task();
        if (!retryIf(static_cast<const decltype(result)&>(result)) || attempt >= maxAttempts)
            co_return result;
        co_await sleepFor(timers, delay);
    }
}

} // namespace quenzit
