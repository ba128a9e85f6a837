#pragma once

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

} // namespace quenzit
