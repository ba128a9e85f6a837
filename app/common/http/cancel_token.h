#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace quenzit {

// Cancels a group of requests at once. Copies share one state, so whoever holds a copy can end
// every request started with it; a token stays cancelled for good. Used on one thread.
class CancelToken {
public:
    using Id = std::uint64_t;

    CancelToken()
        : state_(std::make_shared<State>())
    { }

    // Runs every registered callback once; later calls do nothing.
    void cancel()
    {
        if (state_->cancelled)
            return;
        state_->cancelled = true;
        // A callback may register or remove others; each runs once.
        while (!state_->callbacks.empty()) {
            auto first = state_->callbacks.begin();
            auto callback = std::move(first->second);
            state_->callbacks.erase(first);
            callback();
        }
    }
    bool isCancelled() const { return state_->cancelled; }

    // Calls back on cancel, at once when already cancelled (then the id is 0).
    Id onCancel(std::function<void()> callback)
    {
        if (state_->cancelled) {
            callback();
            return 0;
        }
        const Id id = ++state_->nextId;
        state_->callbacks.emplace(id, std::move(callback));
        return id;
    }
    void remove(Id id) { state_->callbacks.erase(id); }

    // The same token, not an equal one.
    friend bool operator==(const CancelToken& a, const CancelToken& b) { return a.state_ == b.state_; }

private:
    struct State {
        bool cancelled = false;
        Id nextId = 0;
        std::map<Id, std::function<void()>> callbacks;
    };
    std::shared_ptr<State> state_;
};

} // namespace quenzit
