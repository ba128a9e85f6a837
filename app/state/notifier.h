#pragma once

#include "state/provider_container.h"

#include <functional>
#include <optional>
#include <utility>

namespace quenzit {

// A notifier holder's class: build() gives the initial state when the container has no seed for
// the holder; its operations store new states.
template <class T> class Notifier : public BasicNotifier<T> {
public:
    virtual T build() = 0;

protected:
    void runBuild(const T*) final { this->initialize(build()); }
};

// Adds update(fn): stores fn(state) only when it differs from the state by the state type's
// equality (records by value, held collections by identity), so an equal result tells no one.
template <class T> class AutoDisposeNotifierMixin : public Notifier<T> {
public:
    template <class F> void update(F&& fn)
    {
        T next = std::forward<F>(fn)(this->state());
        if (stateEquals(next, this->state())) {
            return;
        }
        this->setState(std::move(next));
    }
};

// A family member's notifier: the key that selected the member, fixed at its first build.
template <class Base, class K> class WithKey : public Base {
public:
    using Key = K;

    const K& key() const { return *m_key; }
    void assignKey(K key) { m_key = std::move(key); }

private:
    std::optional<K> m_key;
};

template <class T, class K> using FamilyNotifier = WithKey<AutoDisposeNotifierMixin<T>, K>;

// The state of a computed holder: its function's result, recomputed when a watched holder tells
// a change, and passed on only when it differs.
template <class T> class ComputedNotifier final : public BasicNotifier<T> {
public:
    explicit ComputedNotifier(std::function<T(Ref&)> function)
        : m_function(std::move(function))
    { }

protected:
    void runBuild(const T*) override { this->initialize(m_function(this->ref())); }

private:
    std::function<T(Ref&)> m_function;
};

} // namespace quenzit
