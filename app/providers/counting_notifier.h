#pragma once

// A holder of a counter: each increment asks for something to happen again.

#include "state/state.h"

namespace quenzit {

// A counter whose every change asks for something to happen again.
class CountingNotifier : public AutoDisposeNotifierMixin<int> {
public:
    int build() override { return 0; }
    // Stores the counter plus one; returns the value before.
    int add()
    {
        const int before = state();
        setState(before + 1);
        return before;
    }
};

} // namespace quenzit
