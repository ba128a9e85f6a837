#pragma once

#include <string>

namespace quenzit {

// A byte count ready for display: the number as `fixed` writes it and the TrafficUnit's name.
struct TrafficShow {
    std::string value;
    std::string unit;

    bool operator==(const TrafficShow&) const = default;
    // Value and unit together: "1.5MB".
    std::string show() const { return value + unit; }
};

// Divides by 1024 while the amount is at least 1024 and the unit below TB: 1536 gives 1.5 KB.
TrafficShow traffic(double bytes);
// One decimal at most, trailing zeros and point dropped: 2.0 gives "2", 2.04 gives "2".
std::string fixed(double number);

} // namespace quenzit
