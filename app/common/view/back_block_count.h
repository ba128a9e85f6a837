#pragma once

#include <functional>

namespace quenzit {

// The back blocks mounted on screen, counted. Each mounted block adds one and its removal takes
// one away; the back-or-exit action stays blocked while any block is mounted. Application state
// must not change while the view is being built or torn down, so counting happens at once and
// the state is told only when the frame is done (publish): `backBlock` when the count has left
// 0, `unBackBlock` when it is back at 0, and nothing when a block was replaced within one frame.
class BackBlockCount {
public:
    struct Sink {
        std::function<void()> backBlock;
        std::function<void()> unBackBlock;
    };

    explicit BackBlockCount(Sink sink = {})
        : sink_(std::move(sink))
    { }

    void setSink(Sink sink) { sink_ = std::move(sink); }

    void mount() { ++count_; }
    // A removal without a mount (never expected) is ignored rather than driving the count below 0.
    void unmount()
    {
        if (count_ > 0)
            --count_;
    }

    // Tells the state when the blocked state differs from the one last told; true when it did.
    bool publish();

    int count() const { return count_; }
    // The state as last told.
    bool published() const { return published_; }

private:
    Sink sink_;
    int count_ = 0;
    bool published_ = false;
};

} // namespace quenzit
