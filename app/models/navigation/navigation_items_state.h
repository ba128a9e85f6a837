#pragma once

#include "models/navigation/navigation_item.h"
#include "models/record/record_text.h"

#include <string>
#include <vector>

namespace quenzit {

// Navigation entries in display order.
struct NavigationItemsState {
    std::vector<NavigationItem> value;

    bool operator==(const NavigationItemsState&) const = default;

    // The entries listed in the navigation of the current view: the desktop navigation when the
    // view is wider than 600 logical pixels, the mobile one otherwise.
    NavigationItemsState forViewWidth(double viewWidth) const;
};

inline std::string toString(const NavigationItemsState& s)
{
    using namespace record_text;
    return recordText("NavigationItemsState", field("value", s.value));
}

} // namespace quenzit
