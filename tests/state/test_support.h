#pragma once

#include "state/state.h"

#include <QString>

#include <coroutine>
#include <functional>
#include <vector>

namespace quenzit::test {

// Stands in for the event loop: deferred container work runs when the test says so.
class ManualLoop {
public:
    ProviderContainer::Post post()
    {
        return [this](std::function<void()> task) { m_tasks.push_back(std::move(task)); };
    }
    void run()
    {
        while (!m_tasks.empty()) {
            auto tasks = std::exchange(m_tasks, {});
            for (auto& task : tasks) {
                task();
            }
        }
    }

private:
    std::vector<std::function<void()>> m_tasks;
};

// A settings-like record: compares field by field.
struct Section {
    int port = 7890;
    QString mode = QStringLiteral("rule");
    bool operator==(const Section&) const = default;
};

// Records every (previous, next) a listener hears.
template <class T> struct Heard {
    std::vector<std::pair<std::optional<T>, T>> calls;
    auto callback()
    {
        return [this](const T* previous, const T& next) {
            calls.emplace_back(previous ? std::optional<T>(*previous) : std::nullopt, next);
        };
    }
};

// A result the test hands over by hand to a waiting coroutine.
template <class T> class Gate {
public:
    auto wait()
    {
        struct Awaiter {
            Gate* gate;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle) noexcept { gate->m_waiter = handle; }
            T await_resume()
            {
                if (gate->m_failure) {
                    std::rethrow_exception(gate->m_failure);
                }
                return *gate->m_value;
            }
        };
        return Awaiter {this};
    }
    bool waiting() const { return static_cast<bool>(m_waiter); }
    void open(T value)
    {
        m_value = std::move(value);
        std::exchange(m_waiter, {}).resume();
    }
    void fail(std::exception_ptr failure)
    {
        m_failure = std::move(failure);
        std::exchange(m_waiter, {}).resume();
    }

private:
    std::coroutine_handle<> m_waiter;
    std::optional<T> m_value;
    std::exception_ptr m_failure;
};

} // namespace quenzit::test
