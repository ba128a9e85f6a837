#pragma once

#include "enum/runtime_enums.h"
#include "models/navigation/page_view.h"
#include "models/record/record_text.h"

#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// One entry of the navigation.
struct NavigationItem {
    std::string icon; // a Material Design icon name, e.g. "space_dashboard"
    PageLabel label = PageLabel::dashboard;
    std::optional<std::string> description; // message key of the subtitle in lists
    PageBuilder builder;
    bool keep = true; // keep the page alive while another page is shown
    std::optional<std::string> path;
    std::vector<NavigationItemMode> modes {NavigationItemMode::mobile, NavigationItemMode::desktop};

    bool operator==(const NavigationItem&) const = default;

    bool hasMode(NavigationItemMode mode) const;
};

inline bool NavigationItem::hasMode(NavigationItemMode mode) const
{
    for (NavigationItemMode own : modes) {
        if (own == mode)
            return true;
    }
    return false;
}

inline std::string toString(const NavigationItem& s)
{
    using namespace record_text;
    return recordText("NavigationItem", field("icon", s.icon), field("label", s.label),
        field("description", s.description), field("builder", s.builder), field("keep", s.keep),
        field("path", s.path), field("modes", s.modes));
}

} // namespace quenzit
