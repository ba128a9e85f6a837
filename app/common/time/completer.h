#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quenzit {

// A value that arrives later, completed once by whoever has it and awaited by any number of
// coroutines. Copies share the same value. Used on one thread.
template <typename T> class Completer {
public:
    bool isCompleted() const { return state_->value.has_value(); }

    // Completing twice is a programming error.
    void complete(T value)
    {
        if (!safeComplete(std::move(value)))
            throw std::logic_error("Completer completed twice");
    }

    // Completes unless already completed; true when this call completed it. A late reply after a
    // time-out's clean-up, or a clean-up after the reply, is thereby harmless.
    bool safeComplete(T value)
    {
        if (isCompleted())
            return false;
        state_->value = std::move(value);
        auto waiters = std::exchange(state_->waiters, {});
        for (auto waiter : waiters)
            waiter.resume();
        return true;
    }

    QCoro::Task<T> future() const { return await(state_); }

    // For a value with one reader, a kernel call's reply (megabytes for a connections report):
    // `co_await completer.taken()` hands the reader the value itself, moved out instead of
    // copied, and makes no coroutine for the wait. The completer must outlive the wait (a local
    // of the awaiting coroutine); anyone reading the value afterwards finds it moved from.
    auto taken() const { return TakeAwaiter {state_.get()}; }

private:
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };
    // Trivially destructible: GCC 12 can destroy a temporary awaiter twice inside co_await.
    struct Awaiter {
        State* state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        void await_resume() const noexcept { }
    };

    struct TakeAwaiter {
        State* state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        T await_resume() const { return std::move(*state->value); }
    };

    // The state is a parameter so that it lives in the frame until the coroutine ends.
    static QCoro::Task<T> await(std::shared_ptr<State> state)
    {
        co_await Awaiter {state.get()};
        co_return *state->value;
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace quenzit
