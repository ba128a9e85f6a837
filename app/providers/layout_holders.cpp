/*
 * Picks the layout class for a window width, testing from narrow to wide.
 */
#include "providers/layout_holders.h"

#include "common/view/view_rules.h"

#include <cmath>

namespace quenzit {

ViewMode viewModeFor(double viewWidth)
{
    if (std::isnan(viewWidth)) {
        return ViewMode::desktop;
    }
    if (isMobileViewWidth(viewWidth)) {
        return ViewMode::mobile;
    }
    // 840 itself is still laptop; 840.5 is desktop.
    return viewWidth <= 840 ? ViewMode::laptop : ViewMode::desktop;
}

} // namespace quenzit
