#pragma once

#include "enum/runtime_enums.h"
#include "models/navigation/navigation_item.h"
#include "models/record/record_text.h"

#include <string>
#include <vector>

namespace quenzit {

// The entries listed under "more" on the tools page.
struct MoreToolsSelectorState {
    std::vector<NavigationItem> navigationItems;

    bool operator==(const MoreToolsSelectorState&) const = default;

    // The entries marked for "more" that the desktop navigation does not already show: those
    // without the desktop mode, and all of them while the view is mobile.
    static MoreToolsSelectorState from(const std::vector<NavigationItem>& items, ViewMode viewMode);
};

inline MoreToolsSelectorState MoreToolsSelectorState::from(
    const std::vector<NavigationItem>& items, ViewMode viewMode)
{
    MoreToolsSelectorState state;
    for (const NavigationItem& item : items) {
        if (item.hasMode(NavigationItemMode::more)
            && (!item.hasMode(NavigationItemMode::desktop) || viewMode == ViewMode::mobile))
            state.navigationItems.push_back(item);
    }
    return state;
}

inline std::string toString(const MoreToolsSelectorState& s)
{
    using namespace record_text;
    return recordText("MoreToolsSelectorState", field("navigationItems", s.navigationItems));
}

} // namespace quenzit
