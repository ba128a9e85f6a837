#pragma once

namespace quenzit {

// The sort key of one entry when a group's members are ordered by delay.
struct DelayState {
    int delay = 0; // milliseconds; 0 while testing or never measured, negative when it failed
    bool group = false; // the entry is itself a group

    bool operator==(const DelayState&) const = default;
};

// Measured entries first (fastest first), then untested ones, then failed ones; at equal delays a
// group comes before a plain proxy. Negative, 0 or positive.
int compareTo(const DelayState& a, const DelayState& b);

} // namespace quenzit
