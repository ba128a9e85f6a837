#pragma once

#include "enum/runtime_enums.h"
#include "models/navigation/navigation_item.h"
#include "models/record/record_text.h"

#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// The home shell's navigation.
struct NavigationState {
    PageLabel pageLabel = PageLabel::dashboard;
    std::vector<NavigationItem> navigationItems; // the entries of the current mode
    ViewMode viewMode = ViewMode::mobile;
    std::optional<std::string> locale; // absent: the system language

    bool operator==(const NavigationState&) const = default;

    // The last position whose entry opens the current page; 0 when none does.
    int currentIndex() const;
};

inline std::string toString(const NavigationState& s)
{
    using namespace record_text;
    return recordText("NavigationState", field("pageLabel", s.pageLabel),
        field("navigationItems", s.navigationItems), field("viewMode", s.viewMode), field("locale", s.locale),
        field("currentIndex", s.currentIndex()));
}

inline int NavigationState::currentIndex() const
{
    for (auto index = static_cast<int>(navigationItems.size()) - 1; index >= 0; --index) {
        if (navigationItems[static_cast<std::size_t>(index)].label == pageLabel)
            return index;
    }
    return 0;
}

} // namespace quenzit
