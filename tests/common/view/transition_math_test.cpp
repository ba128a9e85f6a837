/*
 * Tests the numbers behind page transitions: easing curves that map progress to a value, and the
 * shadow along a page's leading edge, built as strips one unit wide. The curves are checked by
 * their end points and general shape rather than by exact samples. The shadow tests check the
 * position and the colour of individual strips, including the blend between neighbouring colours.
 */
#include "common/view/curves.h"
#include "common/view/edge_shadow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quenzit {
namespace {

TEST(TransitionCurveTest, CurvesRunFromZeroToOneAndRise)
{
    // Going through the enum brings a newly added curve under these checks automatically.
    // Overshooting curves must still meet 0 and 1 exactly; they skip only the check for rising
    // values, with and without flipping.
    for (TransitionCurve curve : enumValues<TransitionCurve>()) {
        SCOPED_TRACE(std::string(enumName(curve)));
        for (bool flipped : {false, true}) {
            EXPECT_DOUBLE_EQ(transformCurve(curve, 0, flipped), 0);
            EXPECT_DOUBLE_EQ(transformCurve(curve, 1, flipped), 1);
            if (overshoots(curve))
                continue;
            double last = 0;
            for (int step = 1; step <= 100; ++step) {
                const double value = transformCurve(curve, step / 100.0, flipped);
                EXPECT_GE(value, last - 1e-9) << step;
                last = value;
            }
        }
    }
}

TEST(TransitionCurveTest, ShapesOfTheNamedCurves)
{
    // Fast start: well past the middle early on; flipped it lags instead.
    EXPECT_GT(transformCurve(TransitionCurve::fastEaseInToSlowEaseOut, 0.2), 0.6);
    EXPECT_LT(transformCurve(TransitionCurve::fastEaseInToSlowEaseOut, 0.2, true), 0.2);
    EXPECT_GT(transformCurve(TransitionCurve::linearToEaseOut, 0.5), 0.5);
    EXPECT_LT(transformCurve(TransitionCurve::easeInToLinear, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(transformCurve(TransitionCurve::linear, 0.3), 0.3);
    EXPECT_DOUBLE_EQ(transformCurve(TransitionCurve::linear, 1.5), 1) << "progress is clamped";
}

TEST(TransitionCurveTest, BackCurvesOvershootAndSettle)
{
    double lowest = 0;
    double highest = 0;
    // The end points are left out because they are fixed at 0 and 1; the extremes have to come
    // from the samples between them.
    for (int step = 1; step < 100; ++step) {
        lowest = std::min(lowest, transformCurve(TransitionCurve::easeInBack, step / 100.0));
        highest = std::max(highest, transformCurve(TransitionCurve::easeOutBack, step / 100.0));
    }
    EXPECT_LT(lowest, -0.05) << "ease-in-back pulls back first";
    EXPECT_GT(highest, 1.05) << "ease-out-back grows past the end";
    // The standard material curve: fast-out-slow-in is ahead of ease-in-out early on.
    EXPECT_GT(
        transformCurve(TransitionCurve::fastOutSlowIn, 0.3), transformCurve(TransitionCurve::easeInOut, 0.3));
    EXPECT_GT(transformCurve(TransitionCurve::decelerate, 0.2), 0.4);
}

TEST(EdgeShadowTest, StripsLieOutsideTheLeadingEdgeFadingOutwards)
{
    const std::uint32_t faint = 0x04000000; // black, alpha 4
    // The page starts at x = 10, so the first strip is at 9 and the tenth at 0. Each takes the
    // page's top of 5 and height of 100.
    const std::vector<ShadowStrip> strips = edgeShadowStrips(10, 5, 200, 100, {faint, 0}, false);
    ASSERT_EQ(strips.size(), 10u) << "5 % of 200";
    EXPECT_EQ(strips.front(), (ShadowStrip {9, 5, 100, faint})) << "right at the edge, full colour";
    EXPECT_EQ(strips.back().left, 0);
    for (std::size_t i = 1; i < strips.size(); ++i) {
        EXPECT_EQ(strips[i].left, strips[i - 1].left - 1);
        EXPECT_LE(strips[i].argb >> 24, strips[i - 1].argb >> 24);
    }
    EXPECT_EQ(strips[5].argb, 0x02000000u) << "half-way: alpha 4 * 0.5";

    const std::vector<ShadowStrip> mirrored = edgeShadowStrips(10, 5, 200, 100, {faint, 0}, true);
    ASSERT_EQ(mirrored.size(), 10u);
    EXPECT_EQ(mirrored.front().left, 209) << "steps right from the page's right edge";
    EXPECT_EQ(mirrored.back().left, 218);
}

TEST(EdgeShadowTest, BandsAndDegenerateInputs)
{
    const std::vector<std::uint32_t> three {0xFF000000, 0xFF0000FF, 0xFF00FF00};
    // 5 % of 400 makes 20 strips. Three colours form two bands of ten, so strip 10 is exactly the
    // second colour.
    const std::vector<ShadowStrip> strips = edgeShadowStrips(0, 0, 400, 10, three, false);
    ASSERT_EQ(strips.size(), 20u);
    EXPECT_EQ(strips[0].argb, 0xFF000000u);
    EXPECT_EQ(strips[10].argb, 0xFF0000FFu) << "second band starts on the second colour";
    // Nine tenths of the way from blue to green: 255 * 0.9 = 229.5 becomes 0xE5, and 255 * 0.1 =
    // 25.5 becomes 0x19.
    EXPECT_EQ(strips[19].argb, 0xFF00E519u) << "nine tenths toward the last colour, truncated";

    EXPECT_TRUE(edgeShadowStrips(0, 0, 400, 10, {}, false).empty());
    EXPECT_TRUE(edgeShadowStrips(0, 0, 0, 10, three, false).empty());
    // One colour has nothing to blend with, so all five strips keep it, the last one included.
    const auto single = edgeShadowStrips(0, 0, 100, 10, {0x80FFFFFF}, false);
    ASSERT_EQ(single.size(), 5u);
    EXPECT_EQ(single.back().argb, 0x80FFFFFFu);
}

} // namespace
} // namespace quenzit
