#pragma once

#include "enum/enum_table.h"

namespace quenzit {

// Views up to this many logical pixels wide count as mobile-sized.
inline constexpr double kMobileViewMaxWidth = 600;

// Whether a view of this width is mobile-sized: bottom sheets, the mobile navigation and the
// mobile page route.
constexpr bool isMobileViewWidth(double viewWidth)
{
    return viewWidth <= kMobileViewMaxWidth;
}

// The page route a push uses: a horizontal shared-axis slide on mobile-sized views, a 200 ms
// fade on desktop-sized ones.
QUENZIT_ENUM(RouteKind, mobile, desktop);

constexpr RouteKind routeKindFor(bool isMobileView)
{
    return isMobileView ? RouteKind::mobile : RouteKind::desktop;
}

} // namespace quenzit

namespace quenzit {

// Space above a sheet's content: a bottom sheet leaves room for its drag handle.
constexpr double sheetTopPadding(bool isBottomSheet)
{
    return isBottomSheet ? 68 : 10;
}

} // namespace quenzit
