#pragma once

#include <cstddef>
#include <vector>

namespace quenzit {

// Where a popup of size (w, h) sits in an area of size (W, H) when its top-right corner wants to
// be at the anchor (ax, ay): its right edge at ax, its top at ay, moved left or up to keep a
// 16 margin from the right and bottom edges and never past the left or top edge. A popup larger
// than its area less the margin has no room to keep it and sits at 0 on that axis.
struct PopupPlacement {
    double x = 0;
    double y = 0;

    bool operator==(const PopupPlacement&) const = default;
};

inline constexpr double kPopupEdgeMargin = 16;

PopupPlacement overflowAwarePlacement(double areaWidth, double areaHeight, double popupWidth,
    double popupHeight, double anchorX, double anchorY);

// The popup's anchor from its box: the box's left edge moved 48 right (the right edge of a
// standard icon button) and 8 up, plus the offset given to open().
struct PopupAnchor {
    double x = 0;
    double y = 0;

    bool operator==(const PopupAnchor&) const = default;
};

PopupAnchor popupAnchor(double boxX, double boxY, double offsetX, double offsetY);

// The side sheet's left edge while it slides in from the right: the route's progress through
// the standard decelerate curve (cubic 0, 0, 0, 1) moves the sheet from just beyond the right
// edge (0) until its right edge meets the view's (1).
double sideSheetX(double ownWidth, double childWidth, double routeProgress);

// The barrier's alpha (of 255) behind a side sheet: transparent to 0x8A along the ease curve.
double sideSheetBarrierAlpha(double routeProgress);

// The gaps genActions puts after each of `count` actions: 4 between two, 8 after the last (an
// empty row gets the single 8 gap). An icon button's icon sits 8 inside its own edge, so it ends
// 16 from the bar's edge, where the rows below end; an action whose container is drawn to its
// edge (a filled button) gets 16 after it to end there as well.
std::vector<double> genActionGaps(std::size_t count, bool lastDrawsItsEdge = false);

} // namespace quenzit
