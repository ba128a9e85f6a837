/*
 * Plain arithmetic for placing popups, sliding side sheets and spacing action buttons; results
 * depend only on the arguments.
 */
#include "common/view/overlay_layout.h"

#include "common/view/curves.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

namespace {

// The clamp of one axis; an empty range (no room for the margin) places the popup at 0.
double clampAxis(double wanted, double area, double size)
{
    const double high = area - kPopupEdgeMargin - size;
    // Written as a negation so that a NaN bound also gives 0. With area 400 and size 100 the bound
    // is 284, so a wanted 300 becomes 284.
    if (!(high >= 0) || !std::isfinite(wanted))
        return 0;
    return std::clamp(wanted, 0.0, high);
}

} // namespace

PopupPlacement overflowAwarePlacement(double areaWidth, double areaHeight, double popupWidth,
    double popupHeight, double anchorX, double anchorY)
{
    return {
        clampAxis(anchorX - popupWidth, areaWidth, popupWidth), clampAxis(anchorY, areaHeight, popupHeight)};
}

PopupAnchor popupAnchor(double boxX, double boxY, double offsetX, double offsetY)
{
    return {boxX + offsetX + 48, boxY + offsetY - 8};
}

double sideSheetX(double ownWidth, double childWidth, double routeProgress)
{
    const double t = Cubic {0, 0, 0, 1}.transform(routeProgress);
    // For a 300 wide sheet in an 800 wide view, x runs from 800 down to 500.
    return ownWidth - childWidth * t;
}

double sideSheetBarrierAlpha(double routeProgress)
{
    // The toolkit's plain "ease" curve.
    return 0x8A * Cubic {0.25, 0.1, 0.25, 1.0}.transform(routeProgress);
}

std::vector<double> genActionGaps(std::size_t count, bool lastDrawsItsEdge)
{
    if (count == 0)
        return {8};
    std::vector<double> gaps(count, 4);
    // Overwrites the last gap; the early return above guarantees that one exists.
    gaps.back() = lastDrawsItsEdge ? 16 : 8;
    return gaps;
}

} // namespace quenzit
