/*
 * Checks the pure arithmetic behind overlays: where a popup lands, how a side sheet and its
 * barrier move with progress, the gaps between action buttons, and the opacity sequences of an
 * opening container. The functions take plain numbers and return values, so no window or scene is
 * set up. The expected figures are worked out by hand for each boundary.
 */
#include "common/view/flippable_tween_sequence.h"
#include "common/view/overlay_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenzit {
namespace {

TEST(OverflowAwarePlacement, KeepsTheMarginAndNeverLeavesTheArea)
{
    struct Case {
        const char* name;
        double areaW, areaH, w, h, ax, ay;
        PopupPlacement placed;
    };
    // The popup's right edge goes to the anchor, so x is 400 - 200 = 200. On the right and bottom
    // 16 stay free: 800 - 16 - 200 = 584 and 600 - 16 - 150 = 434. A negative result becomes 0,
    // which also settles popups larger than the area.
    const std::vector<Case> cases = {
        {"room on every side", 800, 600, 200, 150, 400, 100, {200, 100}},
        {"near the right edge", 800, 600, 200, 150, 900, 100, {584, 100}},
        {"near the bottom edge", 800, 600, 200, 150, 400, 550, {200, 434}},
        {"near the left edge", 800, 600, 200, 150, 60, 100, {0, 100}},
        {"above the top", 800, 600, 200, 150, 400, -20, {200, 0}},
        {"exactly fills the room", 216, 166, 200, 150, 500, 500, {0, 0}},
        {"wider than the area", 150, 600, 200, 150, 100, 100, {0, 100}},
        {"taller than the area", 800, 100, 200, 150, 400, 50, {200, 0}},
        {"no area yet", 0, 0, 200, 150, 400, 50, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(overflowAwarePlacement(c.areaW, c.areaH, c.w, c.h, c.ax, c.ay), c.placed) << c.name;
}

TEST(PopupAnchor, SitsAtTheIconButtonsRightEdgeJustAboveTheBox)
{
    EXPECT_EQ(popupAnchor(100, 40, 0, 0), (PopupAnchor {148, 32}));
    EXPECT_EQ(popupAnchor(100, 40, 0, 20), (PopupAnchor {148, 52}));
}

TEST(SideSheetLayout, SlidesInFromTheRightAlongDecelerate)
{
    EXPECT_DOUBLE_EQ(sideSheetX(1280, 360, 0), 1280);
    EXPECT_DOUBLE_EQ(sideSheetX(1280, 360, 1), 920);
    // Standard decelerate runs ahead of linear from the start.
    const double half = sideSheetX(1280, 360, 0.5);
    // Linear motion would have covered half of the 360 by now and stand at 1100; the sheet must
    // already be further left without having arrived at 920.
    EXPECT_LT(half, 1280 - 180);
    EXPECT_GT(half, 920);
}

TEST(SideSheetLayout, BarrierDarkensTo0x8A)
{
    EXPECT_DOUBLE_EQ(sideSheetBarrierAlpha(0), 0);
    EXPECT_DOUBLE_EQ(sideSheetBarrierAlpha(1), 0x8A);
    EXPECT_GT(sideSheetBarrierAlpha(0.5), 0x8A / 2.0);
}

TEST(GenActions, SpacesFourBetweenAndEightAfterAndAFilledLastOneEndsWhereTheRowsEnd)
{
    EXPECT_EQ(genActionGaps(0), (std::vector<double> {8}));
    EXPECT_EQ(genActionGaps(1), (std::vector<double> {8}));
    EXPECT_EQ(genActionGaps(3), (std::vector<double> {4, 4, 8}));
    // A filled last button doubles the closing gap from 8 to 16 and leaves the gap of 4 before it
    // alone.
    EXPECT_EQ(genActionGaps(2, true), (std::vector<double> {4, 16}));
    EXPECT_EQ(genActionGaps(0, true), (std::vector<double> {8})) << "nothing drawn, the single gap";
}

TEST(FlippableTweenSequence, OpenOpacityAtTheWeightBoundaries)
{
    const FlippableTweenSequence open = openContainerOpenOpacity();
    struct Case {
        double t;
        double plain;
        double flipped;
    };
    // Plain: 0 until 0.2, up to 1 at 0.4, then 1. Flipped (weights 0.6, 0.2, 0.2): 0 until 0.6,
    // up to 1 at 0.8, then 1, so a reverse run keeps the page opaque for its first 20 %.
    const std::vector<Case> cases = {
        {0, 0, 0},
        {0.2, 0, 0},
        {0.3, 0.5, 0},
        {0.4, 1, 0},
        {0.6, 1, 0},
        {0.7, 1, 0.5},
        {0.8, 1, 1},
        {1, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(open.transform(c.t), c.plain, 1e-9) << c.t;
        EXPECT_NEAR(open.flipped().transform(c.t), c.flipped, 1e-9) << c.t;
    }
    // Comparing addresses shows that repeated calls return the same flipped object instead of
    // building a new one each time.
    EXPECT_EQ(&open.flipped(), &open.flipped());
}

TEST(FlippableTweenSequence, ClosedOpacityStaysOpaqueAndOddInputIsSafe)
{
    const FlippableTweenSequence closed = openContainerClosedOpacity();
    for (double t : {0.0, 0.5, 1.0})
        EXPECT_DOUBLE_EQ(closed.flipped().transform(t), 1);
    // Progress outside 0..1 is held at the nearer end, so 2 reads as 1 and -1 as 0.
    EXPECT_DOUBLE_EQ(openContainerColorMix().transform(2), 1);
    EXPECT_DOUBLE_EQ(openContainerColorMix().transform(-1), 0);
    EXPECT_DOUBLE_EQ(FlippableTweenSequence({}).transform(0.5), 0);
    EXPECT_DOUBLE_EQ(FlippableTweenSequence({{3, 3, 0}}).transform(0.5), 0);
}

} // namespace
} // namespace quenzit
