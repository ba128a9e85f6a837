#pragma once

#include "state/stream.h"

#include <cstdint>
#include <map>
#include <memory>

namespace quenzit {

// A broadcast source: every value added reaches each current listener, in the order they
// listened. Serves sources that push (a watched query's deliveries) and tests.
template <class T> class StreamController {
public:
    StreamController()
        : m_state(std::make_shared<State>())
    { }

    Stream<T> stream() const
    {
        std::weak_ptr<State> weak = m_state;
        return Stream<T>([weak](typename Stream<T>::OnData onData, typename Stream<T>::OnError onError) {
            auto state = weak.lock();
            if (!state) {
                return StreamSubscription();
            }
            const std::uint64_t id = state->nextId++;
            state->listeners.emplace(id, Listener {std::move(onData), std::move(onError)});
            return StreamSubscription([weak, id] {
                if (auto alive = weak.lock()) {
                    alive->listeners.erase(id);
                }
            });
        });
    }

    void add(const T& value)
    {
        for (const auto& id : ids()) {
            if (auto found = m_state->listeners.find(id); found != m_state->listeners.end()) {
                found->second.onData(value);
            }
        }
    }

    void addError(std::exception_ptr failure)
    {
        for (const auto& id : ids()) {
            if (auto found = m_state->listeners.find(id);
                found != m_state->listeners.end() && found->second.onError) {
                found->second.onError(failure);
            }
        }
    }

    std::size_t listenerCount() const { return m_state->listeners.size(); }

private:
    struct Listener {
        typename Stream<T>::OnData onData;
        typename Stream<T>::OnError onError;
    };
    struct State {
        std::uint64_t nextId = 0;
        std::map<std::uint64_t, Listener> listeners;
    };

    // Listeners may cancel or subscribe while a value is delivered; walk a snapshot of ids.
    std::vector<std::uint64_t> ids() const
    {
        std::vector<std::uint64_t> result;
        result.reserve(m_state->listeners.size());
        for (const auto& entry : m_state->listeners) {
            result.push_back(entry.first);
        }
        return result;
    }

    std::shared_ptr<State> m_state;
};

} // namespace quenzit
