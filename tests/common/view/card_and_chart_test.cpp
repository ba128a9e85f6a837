/*
 * Pins down the look of cards, recoloured SVGs, star outlines, donut charts and the loading
 * indicator by calling plain functions and comparing what they return, with nothing drawn. The
 * tests share no state, so they can run in any order. Table-driven cases attach a description of
 * their row, so a failure tells which input broke. Colours and texts must match exactly, while
 * much of the geometry is compared within small tolerances for rounding. The donut tests build on
 * segments that store their value plus one, which gives a zero value level 0 on the logarithmic
 * scale used between two charts.
 */
#include "common/view/card_style.h"
#include "common/view/donut_chart.h"
#include "common/view/star_outline.h"
#include "common/view/svg_recolor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_set>
#include <vector>

namespace quenzit {
namespace {

using R = CardColorRole;
constexpr auto plain = CommonCardType::plain;
constexpr auto filled = CommonCardType::filled;

TEST(CardStyle, BackgroundForegroundAndIconFollowTypeSelectionAndError)
{
    struct Case {
        CommonCardType type;
        bool selected;
        bool invalid;
        CardColor background;
        CardColor foreground;
        CardColor icon;
    };
    // Selection moves the background to secondaryContainer. An error leaves the background alone
    // but turns foreground and icon to error, and it wins over selection: the selected plain card
    // with an error keeps its secondaryContainer background and loses onSecondaryContainer.
    const std::vector<Case> cases = {
        {filled, true, false, {R::secondaryContainer, 204}, {R::onSecondaryContainer}, {R::primary}},
        {filled, false, false, {R::surfaceContainerHigh}, {R::onSurfaceVariant}, {R::primary}},
        {plain, true, false, {R::secondaryContainer}, {R::onSecondaryContainer}, {R::primary}},
        {plain, false, false, {R::surfaceContainerLow}, {R::onSurfaceVariant}, {R::primary}},
        {plain, true, true, {R::secondaryContainer}, {R::error}, {R::error}},
        {filled, false, true, {R::surfaceContainerHigh}, {R::error}, {R::error}},
    };
    for (const Case& c : cases) {
        // Running each row with both values shows that interaction has no say in these three
        // colours; the border test covers where it does.
        for (bool active : {false, true}) {
            const CardStyle style = cardStyle(c.type, c.selected, c.invalid, active);
            SCOPED_TRACE(testing::Message() << enumName(c.type) << " selected " << c.selected << " invalid "
                                            << c.invalid << " active " << active);
            EXPECT_EQ(style.background, c.background);
            EXPECT_EQ(style.foreground, c.foreground);
            EXPECT_EQ(style.icon, c.icon);
        }
    }
}

TEST(CardStyle, BorderByTypeErrorSelectionAndInteraction)
{
    struct Case {
        CommonCardType type;
        bool invalid;
        bool selected;
        bool active;
        bool hasBorder;
        CardColor border;
    };
    // A filled card gets a border just for an error, with the same colour at rest as when selected
    // and active. A plain card has a border in each row. For errors its number rises with the
    // state: 77 at rest, 97 active, 153 selected, 204 with both. Without an error, a selected card
    // at rest has primary with no number given.
    const std::vector<Case> cases = {
        {filled, false, false, false, false, {}},
        {filled, false, true, true, false, {}},
        {filled, true, false, false, true, {R::error}},
        {filled, true, true, true, true, {R::error}},
        {plain, true, true, true, true, {R::error, 204}},
        {plain, true, false, true, true, {R::error, 97}},
        {plain, true, true, false, true, {R::error, 153}},
        {plain, true, false, false, true, {R::error, 77}},
        {plain, false, true, true, true, {R::primary, 204}},
        {plain, false, false, true, true, {R::primary, 153}},
        {plain, false, true, false, true, {R::primary}},
        {plain, false, false, false, true, {R::surfaceContainerHighest}},
    };
    for (const Case& c : cases) {
        const CardStyle style = cardStyle(c.type, c.selected, c.invalid, c.active);
        SCOPED_TRACE(testing::Message() << enumName(c.type) << " invalid " << c.invalid << " selected "
                                        << c.selected << " active " << c.active);
        EXPECT_EQ(style.hasBorder, c.hasBorder);
        // Without a border the colour goes unchecked, so the empty colour in those rows is filler
        // and not a promised value.
        if (c.hasBorder) {
            EXPECT_EQ(style.border, c.border);
        }
    }
}

TEST(SvgRecolor, HexFormKeepsAllSixDigits)
{
    // The top eight bits are dropped, and the digits come out in lower case without a leading #.
    EXPECT_EQ(svgHexForm(0xFF6750A4u), "6750a4");
    EXPECT_EQ(svgHexForm(0xFF000000u), "000000");
    // Alpha below 0x10 used to lose leading digits.
    EXPECT_EQ(svgHexForm(0x00123456u), "123456");
    // Here 0x0F is the dropped part. What remains is a single significant digit, which has to be
    // padded to six.
    EXPECT_EQ(svgHexForm(0x0F00000Au), "00000a");
}

TEST(SvgRecolor, ReplacesOnlyTheExactUpperCaseTexts)
{
    // A palette lists its colours in the order of the four texts replaced: #E8DEF8 takes the
    // first, #6750A4 the second, #FDF7FF the third and #C4C7C5 the fourth.
    const SvgPalette light {0xFFE8DEF8u, 0xFF6750A4u, 0xFFFDF7FFu, 0xFFC4C7C5u};
    const SvgPalette other {0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFF0A0B0Cu};
    struct Case {
        const char* name;
        QString in;
        QString out;
    };
    const std::vector<Case> cases = {
        {"all four, repeated", "fill=\"#E8DEF8\" a=\"#6750A4\" b=\"#FDF7FF\" c=\"#C4C7C5\" d=\"#6750A4\"",
            "fill=\"#112233\" a=\"#445566\" b=\"#778899\" c=\"#0a0b0c\" d=\"#445566\""},
        {"lower-case stays literal", "fill=\"#6750a4\" x=\"#e8def8\"", "fill=\"#6750a4\" x=\"#e8def8\""},
        {"no match", "<svg fill=\"#123456\"/>", "<svg fill=\"#123456\"/>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recolorSvg(c.in, other), c.out) << c.name;
    // The light baseline written back in lower case is a literal colour from then on.
    EXPECT_EQ(recolorSvg("#6750A4", light), "#6750a4");
}

TEST(StarOutline, FitsTheBoxAndChangesContinuouslyWithThePointCount)
{
    const QRectF box(0, 0, 100, 100);
    StarShapeParams star {5, 0.8, 0.5, 0.1, 0, 0.5};
    const auto outline = starOutline(star, box);
    ASSERT_FALSE(outline.empty());
    for (const QPointF& p : outline) {
        EXPECT_GE(p.x(), -1e-6);
        EXPECT_LE(p.x(), 100 + 1e-6);
        EXPECT_GE(p.y(), -1e-6);
        EXPECT_LE(p.y(), 100 + 1e-6);
    }
    // Squash 1 stretches the outline's bounds to the box.
    star.squash = 1;
    const auto stretched = starOutline(star, QRectF(0, 0, 200, 100));
    // Starting values far outside the box make an empty outline fail both checks below, since no
    // point would replace them.
    double minX = 1e9, maxX = -1e9;
    for (const QPointF& p : stretched) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
    }
    EXPECT_NEAR(minX, 0, 1e-6);
    EXPECT_NEAR(maxX, 200, 1e-6);

    // A count just past a whole number adds a tip that starts as a sliver, so the area moves
    // only a little.
    auto area = [](const std::vector<QPointF>& poly) {
        // Shoelace formula: the cross products of neighbouring corners add up to twice the signed
        // area. The modulo joins the last corner to the first, and the absolute value makes the
        // winding direction irrelevant.
        double twice = 0;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const QPointF& a = poly[i];
            const QPointF& b = poly[(i + 1) % poly.size()];
            twice += a.x() * b.y() - b.x() * a.y();
        }
        return std::abs(twice) / 2;
    };
    StarShapeParams sharp {5, 0.5, 0, 0, 0, 0};
    const double five = area(starOutline(sharp, box));
    sharp.points = 5.001;
    EXPECT_NEAR(area(starOutline(sharp, box)), five, five * 0.01);
    // A single point makes no polygon, and a null box leaves no room for one. Both give an empty
    // outline, so callers must cope with having no points.
    sharp.points = 1;
    EXPECT_TRUE(starOutline(sharp, box).empty());
    EXPECT_TRUE(starOutline(star, QRectF()).empty());
}

TEST(DonutChartData, StoresValuePlusOneAndComparesByValueAndColour)
{
    const DonutChartData a(0, 0xFF0000FFu);
    // The value 0 is stored as 1, whose logarithm is 0; a bare 0 would have no finite logarithm.
    EXPECT_EQ(a.storedValue(), 1);
    EXPECT_EQ(a, DonutChartData(0, 0xFF0000FFu));
    EXPECT_NE(a, DonutChartData(0, 0xFF00FF00u));
    EXPECT_NE(a, DonutChartData(1, 0xFF0000FFu));
    // Equal segments must hash alike, or unordered containers could not find them.
    EXPECT_EQ(a.hash(), DonutChartData(0, 0xFF0000FFu).hash());
    EXPECT_EQ(DonutChartData(2.5, 0).toString(), "DonutChartData{_value: 3.5}");
}

TEST(DonutChart, InterpolatesInLogSpace)
{
    const std::vector<DonutChartData> from = {{9, 1}, {0, 2}};
    const std::vector<DonutChartData> to = {{999, 3}, {0, 4}};
    auto at = [&](double p) { return interpolateDonut(from, to, p); };
    // Stored 10 → 1000: level 2 → 4, halfway level 3. The result is a new segment of that value,
    // so it stores the value + 1 again.
    EXPECT_NEAR(at(0)[0].storedValue(), 11, 1e-9);
    EXPECT_NEAR(at(0.5)[0].storedValue(), 101, 1e-9);
    EXPECT_NEAR(at(1)[0].storedValue(), 1001, 1e-9);
    // The colour comes from the new list even at progress 0, so it is 3 and not 1.
    EXPECT_EQ(at(0)[0].color(), 3u);
    // Value 0 is stored as 1, level 0 at both ends. Halfway it is still 1, and the new segment
    // stores that as 2.
    EXPECT_NEAR(at(0.5)[1].storedValue(), 2, 1e-9);

    // A length change jumps to the new list; an empty new list stays empty.
    const std::vector<DonutChartData> three = {{1, 1}, {2, 2}, {3, 3}};
    EXPECT_EQ(interpolateDonut(from, three, 0), three);
    EXPECT_TRUE(interpolateDonut(from, {}, 0.5).empty());

    DonutInterpolation cached(from, to);
    // The repeated progress is answered from the cache; a different one computes again.
    cached.at(0.5);
    cached.at(0.5);
    EXPECT_EQ(cached.computations(), 1);
    cached.at(0.75);
    EXPECT_EQ(cached.computations(), 2);
}

TEST(DonutChart, ArcsShareTheRingWithEvenGaps)
{
    const double pi = std::numbers::pi;
    // Two zero values: equal arcs, the first half a gap clockwise of twelve o'clock.
    const DonutArcs two = donutArcs({{0, 1}, {0, 2}}, 100, 100, 10);
    // The diameter is the shorter side less the stroke: 100 - 10 = 90 here, and 80 - 10 = 70 for
    // the lopsided chart.
    EXPECT_DOUBLE_EQ(two.diameter, 90);
    // A chord as long as the stroke spans 2 * asin(10 / 90), about 0.223 radians. The factor 1.2
    // widens that to about 0.267.
    EXPECT_DOUBLE_EQ(two.gap, 2 * std::asin(10.0 / 90) * 1.2);
    ASSERT_EQ(two.arcs.size(), 2u);
    EXPECT_DOUBLE_EQ(two.arcs[0].start, two.gap / 2 - pi / 2);
    EXPECT_DOUBLE_EQ(two.arcs[0].sweep, two.arcs[1].sweep);
    EXPECT_DOUBLE_EQ(two.arcs[1].start, two.arcs[0].start + two.arcs[0].sweep + two.gap);
    // Arcs and gaps together close the circle, which leaves each arc pi - 0.267, about 2.874
    // radians.
    EXPECT_NEAR(2 * two.arcs[0].sweep + 2 * two.gap, 2 * pi, 1e-12);

    // 0 beside 10^9 still draws a (tiny) arc.
    const DonutArcs lopsided = donutArcs({{0, 1}, {1e9, 2}}, 80, 120, 10);
    ASSERT_EQ(lopsided.arcs.size(), 2u);
    EXPECT_GT(lopsided.arcs[0].sweep, 0);
    EXPECT_DOUBLE_EQ(lopsided.diameter, 70);

    // Nothing for no items, or when no ring fits.
    EXPECT_TRUE(donutArcs({}, 100, 100, 10).arcs.empty());
    // A width of 18 leaves a diameter of 8, less than the stroke of 10, and asin(10 / 8) has no
    // real value.
    EXPECT_TRUE(donutArcs({{0, 1}}, 18, 100, 10).arcs.empty());
    // So many items that the gaps take the whole ring: every item is skipped.
    const DonutArcs crowded = donutArcs(std::vector<DonutChartData>(40, DonutChartData(0, 1)), 60, 60, 10);
    // On a diameter of 50 one gap is about 0.483 radians, so 40 gaps would need 19.3 of the 6.28
    // there are.
    EXPECT_TRUE(crowded.arcs.empty());
    EXPECT_EQ(crowded.skipped.size(), 40u);
}

TEST(LoadingSide, TakesTheSmallerFiniteLimit)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(loadingSide(40, 60), 40);
    EXPECT_EQ(loadingSide(300, inf), 300);
    EXPECT_EQ(loadingSide(inf, 24), 24);
    // With neither side bounded there is no limit to take, so a fixed 32 is used.
    EXPECT_EQ(loadingSide(inf, inf), 32);
}

} // namespace
} // namespace quenzit
