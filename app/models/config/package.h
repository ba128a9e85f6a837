#pragma once

#include <iosfwd>
#include <string>

#include <cstdint>
#include <string>

namespace quenzit {

// An installed application for the per-application access list. Nothing on this platform lists
// installed applications, so the lists that hold packages stay empty.
struct Package {
    std::string packageName;
    std::string label;
    bool system = false;
    std::int64_t lastUpdateTime = 0; // milliseconds since the Unix epoch

    bool operator==(const Package&) const = default;
};

// The printed form for diagnostics: the record's name and every field in declaration order.
std::string toString(const Package& package);
std::ostream& operator<<(std::ostream& out, const Package& package);

} // namespace quenzit
