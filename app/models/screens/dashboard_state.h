#pragma once

#include "enum/dashboard_widget.h"
#include "models/record/record_text.h"

#include <string>
#include <vector>

namespace quenzit {

struct DashboardState {
    std::vector<DashboardWidget> dashboardWidgets; // the chosen cards, in their order
    double contentWidth = 0; // the view width minus the side bar

    bool operator==(const DashboardState&) const = default;
};

inline std::string toString(const DashboardState& s)
{
    using namespace record_text;
    return recordText("DashboardState", field("dashboardWidgets", s.dashboardWidgets),
        field("contentWidth", s.contentWidth));
}

} // namespace quenzit
