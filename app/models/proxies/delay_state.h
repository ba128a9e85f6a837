#pragma once

#include <iosfwd>
#include <string>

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

// The printed form for diagnostics: the record's name and every field in declaration order.
std::string toString(const DelayState& state);
std::ostream& operator<<(std::ostream& out, const DelayState& state);

} // namespace quenzit
