#pragma once

#include "models/record/record_text.h"

#include <string>

namespace quenzit {

// The pinned group header of the proxies list while it scrolls.
struct ProxiesListHeaderSelectorState {
    double offset = 0; // how far the next group's header pushes the pinned one up; never below 0
    int currentIndex = -1; // the group whose section holds the scroll position; -1 for none

    bool operator==(const ProxiesListHeaderSelectorState&) const = default;
};

inline std::string toString(const ProxiesListHeaderSelectorState& s)
{
    using namespace record_text;
    return recordText(
        "ProxiesListHeaderSelectorState", field("offset", s.offset), field("currentIndex", s.currentIndex));
}

} // namespace quenzit
