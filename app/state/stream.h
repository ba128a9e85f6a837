#pragma once

#include <exception>
#include <functional>
#include <utility>

namespace quenzit {

// A running subscription to a stream; cancels itself when it goes.
class StreamSubscription {
public:
    StreamSubscription() = default;
    explicit StreamSubscription(std::function<void()> cancel)
        : m_cancel(std::move(cancel))
    { }
    StreamSubscription(StreamSubscription&& other) noexcept
        : m_cancel(std::exchange(other.m_cancel, {}))
    { }
    StreamSubscription& operator=(StreamSubscription&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    StreamSubscription(const StreamSubscription&) = delete;
    StreamSubscription& operator=(const StreamSubscription&) = delete;
    ~StreamSubscription() { cancel(); }

    void cancel()
    {
        if (auto cancel = std::exchange(m_cancel, {})) {
            cancel();
        }
    }

private:
    std::function<void()> m_cancel;
};

// A source of values over time, such as a watched database query: listening starts the
// deliveries, cancelling the subscription ends them. Deliveries arrive on the UI thread.
template <class T> class Stream {
public:
    using OnData = std::function<void(T)>;
    using OnError = std::function<void(std::exception_ptr)>;
    using Listen = std::function<StreamSubscription(OnData, OnError)>;

    explicit Stream(Listen listen)
        : m_listen(std::move(listen))
    { }

    StreamSubscription listen(OnData onData, OnError onError = {}) const
    {
        return m_listen(std::move(onData), std::move(onError));
    }

private:
    Listen m_listen;
};

} // namespace quenzit
