#pragma once

#include "common/time/run_detached.h"
#include "state/async_value.h"
#include "state/notifier.h"
#include "state/stream.h"

#include <QCoroTask>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace quenzit {

// What an asynchronous holder's build gives: a ready value, a stream of values (a watched query)
// or a one-shot result.
template <class T> class AsyncSource {
public:
    AsyncSource(T value)
        : m_source(std::in_place_index<0>, std::move(value))
    { }
    AsyncSource(Stream<T> stream)
        : m_source(std::in_place_index<1>, std::move(stream))
    { }
    AsyncSource(QCoro::Task<T>&& task)
        : m_source(std::in_place_index<2>, std::move(task))
    { }

    // Stays loading until the holder is built again (a holder waiting for the data of one it
    // watches: the watched holder's next change rebuilds it).
    static AsyncSource pending()
    {
        return AsyncSource(Stream<T>([](auto, auto) { return StreamSubscription(); }));
    }

    std::variant<T, Stream<T>, QCoro::Task<T>>& source() { return m_source; }

private:
    std::variant<T, Stream<T>, QCoro::Task<T>> m_source;
};

// A notifier whose state is loading, data or error. While its source runs the state is loading
// with the last data kept; each delivered value becomes data, a failure becomes error keeping the
// last data. A rebuild or disposal stops the old source: late deliveries of it are ignored.
template <class T> class AsyncNotifier : public BasicNotifier<AsyncValue<T>> {
public:
    virtual AsyncSource<T> build() = 0;

protected:
    void runBuild(const AsyncValue<T>* previous) final
    {
        stop();
        std::optional<T> carried = previous ? previous->carried() : std::nullopt;
        std::optional<AsyncSource<T>> source;
        try {
            source.emplace(build());
        } catch (...) {
            // A failing build is the holder's error state, not a failure to read the holder.
            this->initialize(AsyncValue<T>::error(std::current_exception(), std::move(carried)));
            return;
        }
        auto& variant = source->source();
        if (auto* value = std::get_if<0>(&variant)) {
            this->initialize(AsyncValue<T>::data(std::move(*value)));
            return;
        }
        this->initialize(AsyncValue<T>::loading(std::move(carried)));
        std::weak_ptr<BasicNotifier<AsyncValue<T>>> weak = this->weak_from_this();
        const std::uint64_t generation = m_generation;
        if (auto* stream = std::get_if<1>(&variant)) {
            m_subscription = stream->listen(
                [weak, generation](T value) {
                    if (auto* self = current(weak, generation)) {
                        self->receive(std::move(value));
                    }
                },
                [weak, generation](std::exception_ptr failure) {
                    if (auto* self = current(weak, generation)) {
                        self->fail(std::move(failure));
                    }
                });
        } else {
            runDetached(deliver(std::move(std::get<2>(variant)), weak, generation));
        }
    }

    void onUnmount() override { stop(); }

private:
    static AsyncNotifier* current(
        const std::weak_ptr<BasicNotifier<AsyncValue<T>>>& weak, std::uint64_t generation)
    {
        auto self = weak.lock();
        auto* notifier = static_cast<AsyncNotifier*>(self.get());
        return notifier && notifier->mounted() && notifier->m_generation == generation ? notifier : nullptr;
    }

    static QCoro::Task<void> deliver(
        QCoro::Task<T> task, std::weak_ptr<BasicNotifier<AsyncValue<T>>> weak, std::uint64_t generation)
    {
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        if (auto* self = current(weak, generation)) {
            if (failure) {
                self->fail(failure);
            } else {
                self->receive(std::move(*result));
            }
        }
    }

    void stop()
    {
        ++m_generation;
        m_subscription.cancel();
    }

    void receive(T value) { this->setState(AsyncValue<T>::data(std::move(value))); }

    void fail(std::exception_ptr failure)
    {
        std::optional<T> carried = this->state().carried();
        this->setState(AsyncValue<T>::error(std::move(failure), std::move(carried)));
    }

    StreamSubscription m_subscription;
    std::uint64_t m_generation = 0;
};

// Adds setValue(v): the state becomes data(v) at once, without comparing with the state before
// (the holder's notify test still decides who is told). Used for optimistic changes.
template <class T> class AsyncNotifierMixin : public AsyncNotifier<T> {
public:
    void setValue(T value) { this->setState(AsyncValue<T>::data(std::move(value))); }
};

// The state of an asynchronous computed holder: its function gives the source.
template <class T> class AsyncComputedNotifier final : public AsyncNotifier<T> {
public:
    explicit AsyncComputedNotifier(std::function<AsyncSource<T>(Ref&)> function)
        : m_function(std::move(function))
    { }

    AsyncSource<T> build() override { return m_function(this->ref()); }

private:
    std::function<AsyncSource<T>(Ref&)> m_function;
};

} // namespace quenzit
