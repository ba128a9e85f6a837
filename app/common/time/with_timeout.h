#pragma once

#include "common/time/run_detached.h"
#include "common/time/timer_source.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quenzit {

namespace detail {

template <typename> struct IsQCoroTask : std::false_type { };
template <typename T> struct IsQCoroTask<QCoro::Task<T>> : std::true_type { };

template <typename T> struct TimeoutRace {
    std::optional<T> value;
    std::exception_ptr error;
    bool settled = false;
    bool timedOut = false;
    std::coroutine_handle<> waiter;
    std::unique_ptr<Timer> limit;

    void settle()
    {
        settled = true;
        if (auto resume = std::exchange(waiter, {}))
            resume.resume();
    }

    // Trivially destructible: GCC 12 can destroy a temporary awaiter twice inside co_await.
    struct Awaiter {
        TimeoutRace* race;
        bool await_ready() const noexcept { return race->settled; }
        void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
        void await_resume() const noexcept { }
    };
};

// Runs detached: it keeps the race alive until the operation ends, however late.
template <typename T>
QCoro::Task<> runRacingOperation(std::shared_ptr<TimeoutRace<T>> race, QCoro::Task<T> operation)
{
    try {
        T value = co_await operation;
        if (race->settled)
            co_return;
        race->value = std::move(value);
    } catch (...) {
        if (race->settled)
            co_return;
        race->error = std::current_exception();
    }
    race->limit.reset();
    race->settle();
}

} // namespace detail

inline constexpr std::chrono::milliseconds kDefaultCallTimeout {180000};
inline constexpr std::chrono::milliseconds kTimeoutCleanupDelay {300};

// Gives the operation's result (or its error) when it ends within `timeout`; otherwise the result
// of `onTimeout` (a T or a QCoro::Task<T>), and a later result of the operation is ignored.
// `cleanup` runs 300 ms after the time-out period in every case, also when the operation ended
// long before: whoever waits on the operation's behalf is released then at the latest.
template <typename T, typename OnTimeout>
QCoro::Task<T> withTimeout(TimerSource& timers, QCoro::Task<T> operation, std::chrono::milliseconds timeout,
    OnTimeout onTimeout, std::function<void()> cleanup = {})
{
    auto race = std::make_shared<detail::TimeoutRace<T>>();
    if (cleanup)
        timers.runAfter(timeout + kTimeoutCleanupDelay, std::move(cleanup));
    race->limit = timers.startSingleShot(timeout, [weak = std::weak_ptr(race)] {
        if (auto race = weak.lock(); race && !race->settled) {
            race->timedOut = true;
            race->settle();
        }
    });
    runDetached(detail::runRacingOperation<T>(race, std::move(operation)));
    co_await typename detail::TimeoutRace<T>::Awaiter {race.get()};

    if (race->timedOut) {
        if constexpr (detail::IsQCoroTask<std::invoke_result_t<OnTimeout&>>::value)
            co_return co_await onTimeout();
        else
            co_return onTimeout();
    }
    if (race->error)
        std::rethrow_exception(race->error);
    co_return std::move(*race->value);
}

} // namespace quenzit
