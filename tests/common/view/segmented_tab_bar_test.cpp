/*
 * Tests the segmented tab bar from geometry to gestures. Layout functions turn label measures into
 * a row of segments and separators; hit testing, thumb rectangles and the slide between them are
 * computed from that row. Springs supply values over time, and the interaction object turns
 * pointer events into a highlight, reports and thumb animations. The gesture tests join these
 * through a fixture that feeds the real row geometry to the interaction and drives long presses
 * with a fake clock.
 */
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "common/view/segmented_control_layout.h"
#include "common/view/spring_simulation.h"
#include "common/view/tab_bar_interaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quenzit {
namespace {

using namespace segmented;

// Builds one measure per width, repeating the same width and height in both pairs of fields. The
// last field stays empty, so baseline() finds nothing until a test sets one.
std::vector<SegmentMeasure> labels(std::vector<double> widths, double height = 17)
{
    std::vector<SegmentMeasure> result;
    for (double w : widths)
        result.push_back({w, height, w, height, {}});
    return result;
}

// Compares edges with a small tolerance because the scaled and interpolated rectangles come from
// floating-point arithmetic.
void expectRect(const QRectF& actual, double l, double t, double r, double b, const std::string& what)
{
    EXPECT_NEAR(actual.left(), l, 1e-9) << what;
    EXPECT_NEAR(actual.top(), t, 1e-9) << what;
    EXPECT_NEAR(actual.right(), r, 1e-9) << what;
    EXPECT_NEAR(actual.bottom(), b, 1e-9) << what;
}

TEST(SegmentedLayout, WidthsAreEqualAndBoundedWhateverTheLabels)
{
    struct Case {
        const char* name;
        std::vector<double> labelWidths;
        Constraints constraints;
        double segment;
        double rowWidth;
    };
    // All segments share one width. If the limits allow, it is the widest label plus 20: 60 + 20 =
    // 80, and 3 * 80 + 2 separators = 242. An exact 302 gives (302 - 2) / 3 = 100, and a maximum
    // of 200 gives 66. With a maximum of 1 the segments shrink to 0, but the two separators still
    // take 2.
    const std::vector<Case> cases = {
        {"exact 302 with tiny labels", {5, 10, 2}, {302, 302, 0, 100}, 100, 302},
        {"labels 40, 60, 50 within 0..400", {40, 60, 50}, {0, 400, 0, 100}, 80, 242},
        {"labels wider than the upper bound", {300, 20, 20}, {0, 200, 0, 100}, 66, 200},
        {"narrower than the separators", {40, 60, 50}, {0, 1, 0, 100}, 0, 2},
        {"unbounded width", {40}, {0, kUnbounded, 0, 100}, 60, 60},
    };
    for (const Case& c : cases) {
        const std::vector<SegmentMeasure> segments = labels(c.labelWidths);
        for (double w : childWidths(segments, c.constraints))
            EXPECT_DOUBLE_EQ(w, c.segment) << c.name;
        const RowLayout row = layoutRow(segments, c.constraints);
        // Segments and separators alternate, so n labels make 2n - 1 children: segment i sits at
        // index 2i and the separators at the odd indexes.
        ASSERT_EQ(row.children.size(), 2 * c.labelWidths.size() - 1) << c.name;
        EXPECT_DOUBLE_EQ(row.children.back().box().right(), c.rowWidth) << c.name;
    }
}

TEST(SegmentedLayout, RowHeightIsAtLeast28AndIntrinsicsCountSegmentsOnly)
{
    EXPECT_DOUBLE_EQ(layoutRow(labels({40, 60, 50}, 17), {0, 400, 0, 100}).size.height(), 28);
    EXPECT_DOUBLE_EQ(layoutRow(labels({40, 60, 50}, 40), {0, 400, 0, 100}).size.height(), 40);
    EXPECT_DOUBLE_EQ(minIntrinsicHeight(labels({1}, 3)), 28);
    // The widest label sets the size of all three: (60 + 20) * 3, plus two separators of 1.
    EXPECT_DOUBLE_EQ(maxIntrinsicWidth(labels({40, 60, 50})), 80 * 3 + 2);
    std::vector<SegmentMeasure> withBaselines = labels({1, 2, 3});
    EXPECT_FALSE(baseline(withBaselines));
    withBaselines[1].baseline = 14;
    withBaselines[2].baseline = 12;
    // The first measure has no baseline and is passed over; of 14 and 12 the answer is 12.
    EXPECT_EQ(baseline(withBaselines), 12);
}

TEST(SegmentedLayout, ThreeSegmentsIn302AnswerHitsAndThumbs)
{
    // The segments lie at 0..100, 101..201 and 202..302, with separators of width 1 between them.
    // The gesture tests below use the same row.
    const RowLayout row = layoutRow(labels({5, 10, 2}), {302, 302, 0, kUnbounded});
    expectRect(row.children[1].box(), 100, 0, 101, 28, "first separator");
    expectRect(row.children[4].box(), 202, 0, 302, 28, "last segment");

    // Positions beyond either end go to the outermost segment. 100.5 is the middle of a separator,
    // equally far from both neighbours, and goes to the right one.
    const std::vector<std::pair<double, int>> closest = {{-5, 0}, {100, 0}, {100.5, 1}, {302, 2}, {500, 2}};
    for (const auto& [x, index] : closest)
        EXPECT_EQ(closestSegmentIndex(row, x), index) << "x = " << x;

    // The result is an index into the row's children, not a segment number: 1 is the first
    // separator and 2 the second segment.
    EXPECT_EQ(hitChild(row, {100.5, 14}), 1);
    EXPECT_FALSE(hitChild(row, {100.5, 2})) << "top 5 of a separator";
    EXPECT_FALSE(hitChild(row, {100.5, 25})) << "bottom 5 of a separator";
    EXPECT_EQ(hitChild(row, {101, 1}), 2) << "left edge of a segment is inside";
    EXPECT_FALSE(hitChild(row, {302, 1})) << "right edge is outside";

    struct Thumb {
        int index;
        double l, r, sl, sr;
        SegmentLocation location;
    };
    // A target reaches 1 past its segment on both sides, so 0..100 becomes -1..101. Scaling that
    // width of 102 by 0.95 gives 96.9. The leftmost thumb keeps its left edge and ends at 95.9,
    // the rightmost keeps its right edge at 303, and the middle one shrinks about its centre.
    // Vertically all shrink about the centre: 28 * 0.95 = 26.6, from 0.7 to 27.3.
    for (const Thumb& t : std::vector<Thumb> {{0, -1, 101, -1, 95.9, SegmentLocation::leftmost},
             {1, 100, 202, 102.55, 199.45, SegmentLocation::inbetween},
             {2, 201, 303, 206.1, 303, SegmentLocation::rightmost}}) {
        EXPECT_EQ(locationOf(t.index, 3), t.location);
        const QRectF target = thumbTarget(row, t.index);
        expectRect(target, t.l, 0, t.r, 28, "target " + std::to_string(t.index));
        expectRect(scaledThumb(target, 0.95, t.location), t.sl, 0.7, t.sr, 27.3,
            "scaled " + std::to_string(t.index));
    }
    EXPECT_EQ(locationOf(0, 1), SegmentLocation::leftmost) << "a single segment is leftmost";
}

TEST(SegmentedLayout, ThumbSlideStartsFromTheLastPaintAndForgetsWithoutHighlight)
{
    const RowLayout row = layoutRow(labels({5, 10, 2}), {302, 302, 0, kUnbounded});
    // The slide remembers the rectangle it painted last and starts the next run from it, so the
    // paints below depend on each other and must stay in this order.
    ThumbSlide slide;
    // At rest the thumb sits on its target.
    expectRect(*slide.paintRect(row, 0, 0, false), -1, 0, 101, 28, "rest");
    // Sliding to 2: half way at 0.5, starting from the last paint.
    expectRect(*slide.paintRect(row, 2, 0.5, true), 100, 0, 202, 28, "half way");
    // Retargeted to 1 mid-run: the rest of the run covers the way from where it was drawn.
    expectRect(*slide.paintRect(row, 1, 0.5, true), 100, 0, 202, 28, "retarget start");
    // The thumb was retargeted while drawn at 100..202, which is also the target of segment 1, so
    // it stays put for the rest of the run.
    expectRect(*slide.paintRect(row, 1, 1, true), 100, 0, 202, 28, "retarget end");
    EXPECT_FALSE(slide.paintRect(row, std::nullopt, 1, false));
    EXPECT_FALSE(slide.currentThumbRect()) << "a paint without highlight forgets the rectangle";
    slide.restart();
    // With no remembered rectangle there is nothing to slide from, so the thumb appears on its
    // target even at progress 0.1.
    expectRect(*slide.paintRect(row, 2, 0.1, true), 201, 0, 303, 28, "no slide after a forgotten thumb");
    // An old rectangle outside the row keeps only its horizontal extent, bounded by the row.
    expectRect(*moveThumbRectInBound(QRectF(-40, 10, 500, 3), row), -1, 0, 303, 28, "in bound");
}

TEST(SegmentedLayout, DraggedTooFarIsMoreThan50FromTheBox)
{
    // The distance is measured to the nearest point of the box, and exactly 50 is still allowed.
    // From (340, 70) it is 40 across and 42 down, about 58; from (330, 60) it is 30 and 32, about
    // 44.
    const QSizeF box(300, 28);
    EXPECT_FALSE(hasDraggedTooFar(box, {150, -50}));
    EXPECT_TRUE(hasDraggedTooFar(box, {150, -50.01}));
    EXPECT_TRUE(hasDraggedTooFar(box, {340, 70})) << "diagonal distance counts";
    EXPECT_FALSE(hasDraggedTooFar(box, {330, 60}));
}

TEST(Spring, ThumbSpringReachesOneWithoutOvershoot)
{
    SpringRun run(thumbSpring());
    run.start();
    double previous = 0;
    int frames = 0;
    // The frame limit keeps a spring that never settles from hanging the test. The call that ends
    // the run returns false and skips the body, which is why the final value is checked after the
    // loop.
    while (run.advance(1.0 / 60) && frames < 600) {
        EXPECT_GE(run.value(), previous);
        EXPECT_LE(run.value(), 1.0);
        previous = run.value();
        ++frames;
    }
    EXPECT_DOUBLE_EQ(run.value(), 1.0);
    EXPECT_GT(frames, 5);
    EXPECT_LT(frames, 60) << "settles within a second";
}

TEST(Spring, FlightOvershootsAndSettlesWithinItsTolerances)
{
    // Runs from 0 to 1 with no initial velocity. Time advances in steps of 0.001 until the
    // simulation reports done, and at that moment both the distance to 1 and the speed must be
    // within limits.
    const SpringSimulation simulation(flightSpring(), 0, 1, 0, flightTolerance());
    double peak = 0;
    double t = 0;
    for (; !simulation.isDone(t) && t < 10; t += 0.001)
        peak = std::max(peak, simulation.x(t));
    EXPECT_GT(peak, 1.1) << "the underdamped flight swings past its slot";
    EXPECT_LT(t, 10);
    EXPECT_LT(std::abs(simulation.x(t) - 1), 0.5);
    EXPECT_LT(std::abs(simulation.dx(t)), 0.01);

    // Each regime meets its start and its end.
    for (SpringDescription spring :
        {SpringDescription {1, 100, 20}, SpringDescription {1, 100, 30}, flightSpring()}) {
        // With mass 1 and stiffness 100, damping 20 is critical, since 20 * 20 = 4 * 1 * 100.
        // Damping 30 is therefore overdamped, and the flight spring covers the underdamped case.
        const SpringSimulation s(spring, 0, 1, 0);
        EXPECT_NEAR(s.x(0), 0, 1e-12);
        EXPECT_NEAR(s.dx(0), 0, 1e-9);
        EXPECT_NEAR(s.x(20), 1, 1e-6);
    }
}

TEST(Spring, TweenRetargetsFromTheShownValue)
{
    SpringTween tween(1);
    tween.retarget(0.95);
    tween.advance(0.02);
    const double shown = tween.value();
    EXPECT_LT(shown, 1);
    EXPECT_GT(shown, 0.95);
    // Turning round in mid-run must start from the value on show, between 0.95 and 1; starting
    // again from 0.95 would make the thumb jump.
    tween.retarget(1);
    EXPECT_DOUBLE_EQ(tween.value(), shown) << "no jump";
    while (tween.advance(1.0 / 60)) { }
    EXPECT_DOUBLE_EQ(tween.value(), 1);
}

// The bar over three segments 0..100, 101..201, 202..302, selected 0, with every callback logged.
struct Bar {
    // The clock must be declared before the timers that are built on it. The logs and the row come
    // before the interaction, so they exist before its callbacks can run and outlive it on
    // destruction.
    FakeClock clock;
    FakeTimerSource timers {clock};
    std::vector<int> reports;
    int slides = 0;
    std::vector<bool> scales; // true expanding
    RowLayout row = layoutRow(labels({5, 10, 2}), {302, 302, 0, kUnbounded});
    TabBarInteraction bar;

    // The callbacks capture this, so a Bar has to stay where it was built; a copy would go on
    // writing to the logs of the first one. The second callback is not logged.
    explicit Bar(std::optional<int> selected = 0, bool rtl = false)
        : bar(3, selected,
            {[this](int v) { reports.push_back(v); }, [] {}, [this] { ++slides; },
                [this](bool expanding) { scales.push_back(expanding); }},
            timers)
    {
        // The interaction gets its geometry from outside: this function maps x to a segment, and
        // the box size serves to judge how far a pointer has strayed.
        bar.setClosestSegmentIndex([this](double x) { return closestSegmentIndex(row, x); });
        bar.setBoxSize(row.size);
        bar.setRightToLeft(rtl);
    }
};

TEST(TabBarInteraction, TapsAndPlainDrags)
{
    struct Case {
        const char* name;
        std::vector<std::pair<char, QPointF>> steps; // d(own), m(ove), u(p)
        std::vector<int> reports;
        std::optional<int> highlighted;
    };
    // Each gesture starts at x = 150 on the unselected segment 1 or, in one case, taps the
    // selected segment 0. A tap reports but leaves the highlight at 0, while a completed drag also
    // moves it. Release 61 above the bar reports nothing, yet coming back before release counts
    // again. Moving 26 straight down is neither a tap nor a drag.
    const std::vector<Case> cases = {
        {"tap on another segment", {{'d', {150, 14}}, {'u', {150, 14}}}, {1}, 0},
        {"tap on the selected segment", {{'d', {50, 14}}, {'u', {50, 14}}}, {}, 0},
        {"drag from A onto C within 50", {{'d', {150, 14}}, {'m', {250, 30}}, {'u', {250, 30}}}, {2}, 2},
        {"drag strays 60 above the bar", {{'d', {150, 14}}, {'m', {170, -61}}, {'u', {170, -61}}}, {}, 0},
        {"strays and comes back", {{'d', {150, 14}}, {'m', {170, -61}}, {'m', {250, 10}}, {'u', {250, 10}}},
            {2}, 2},
        {"vertical wobble beyond the tap slop", {{'d', {150, 14}}, {'m', {150, 40}}, {'u', {150, 40}}}, {},
            0},
    };
    // A fresh bar for each case keeps reports and highlight from carrying over.
    for (const Case& c : cases) {
        Bar b;
        for (const auto& [kind, at] : c.steps) {
            if (kind == 'd')
                b.bar.pointerDown(1, at);
            else if (kind == 'm')
                b.bar.pointerMove(1, at);
            else
                b.bar.pointerUp(1, at);
        }
        EXPECT_EQ(b.reports, c.reports) << c.name;
        EXPECT_EQ(b.bar.highlighted(), c.highlighted) << c.name;
        // Whatever the outcome, the release must clear the press state, or the next gesture would
        // start from stale flags.
        EXPECT_FALSE(b.bar.pressed()) << c.name;
        EXPECT_FALSE(b.bar.startedOnSelectedSegment()) << c.name;
    }
}

TEST(TabBarInteraction, ThumbDragMovesSegmentBySegmentAndReportsOnce)
{
    Bar b;
    b.bar.pointerDown(1, {50, 14});
    // Pressing the selected segment grabs the thumb at once, with no movement or long press
    // needed.
    EXPECT_TRUE(b.bar.isThumbDragging());
    EXPECT_EQ(b.scales, std::vector<bool> {false}) << "the thumb shrinks at pointer down";
    b.bar.pointerMove(1, {150, 14});
    EXPECT_EQ(b.bar.highlighted(), 1);
    b.bar.pointerMove(1, {250, 14});
    EXPECT_EQ(b.bar.highlighted(), 2);
    EXPECT_EQ(b.slides, 2) << "each jump a slide";
    // A second pointer and a change of selectedValue during the drag change nothing.
    b.bar.pointerDown(2, {150, 14});
    b.bar.pointerUp(2, {150, 14});
    b.bar.setSelectedValue(1);
    EXPECT_EQ(b.bar.highlighted(), 2);
    EXPECT_EQ(b.slides, 2);
    b.bar.pointerUp(1, {250, 14});
    // The selection became 1 during the drag while the highlight stayed at 2. The comparison
    // happens at release, 2 against 1, so there is one report.
    EXPECT_EQ(b.reports, std::vector<int> {2})
        << "once, with the last value, compared with the new selection";
    EXPECT_EQ(b.scales, (std::vector<bool> {false, true}));

    Bar far;
    far.bar.pointerDown(1, {50, 14});
    // A thumb drag follows x alone: 400 above the bar would cancel a plain drag but does not
    // matter here.
    far.bar.pointerMove(1, {900, -400});
    far.bar.pointerUp(1, {900, -400});
    EXPECT_EQ(far.reports, std::vector<int> {2}) << "past the end, far above: the last segment";

    Bar back;
    back.bar.pointerDown(1, {50, 14});
    back.bar.pointerMove(1, {150, 14});
    back.bar.pointerMove(1, {20, 14});
    back.bar.pointerUp(1, {20, 14});
    EXPECT_TRUE(back.reports.empty()) << "back on the selected segment: nothing to report";
}

TEST(TabBarInteraction, LongPressHandsTheGestureToTheDrag)
{
    Bar b;
    b.bar.pointerDown(1, {150, 14});
    // The long press fires at 500 ms, so 499 still leaves an ordinary tap. Fake time moves only
    // through advance, which makes the limit exact.
    b.timers.advance(std::chrono::milliseconds(499));
    b.bar.pointerUp(1, {150, 14});
    EXPECT_EQ(b.reports, std::vector<int> {1}) << "a quick press is a tap";
    EXPECT_EQ(b.bar.highlighted(), 0) << "a tap leaves the highlight to the parent";

    Bar held;
    held.bar.pointerDown(1, {150, 14});
    held.timers.advance(std::chrono::milliseconds(500));
    held.bar.pointerUp(1, {150, 14});
    EXPECT_EQ(held.reports, std::vector<int> {1}) << "reported through the drag end, once";
    EXPECT_EQ(held.bar.highlighted(), 1) << "the drag end moves the highlight";

    Bar heldSelected;
    heldSelected.bar.pointerDown(1, {50, 14});
    heldSelected.timers.advance(std::chrono::milliseconds(600));
    heldSelected.bar.pointerUp(1, {50, 14});
    EXPECT_TRUE(heldSelected.reports.empty());
    // The press already shrank the thumb; the long press that fires later must not shrink it a
    // second time.
    EXPECT_EQ(heldSelected.scales, (std::vector<bool> {false, true}));
}

TEST(TabBarInteraction, DisabledValuesAreNeverReported)
{
    Bar b;
    // The flags go by segment, so only segment 1 is disabled. A press that begins there is dropped
    // entirely, and moving on to the enabled segment 2 does not revive it.
    b.bar.setDisabled({false, true, false});
    b.bar.pointerDown(1, {150, 14});
    EXPECT_FALSE(b.bar.pressed()) << "the gesture is ignored to its end";
    b.bar.pointerMove(1, {250, 14});
    b.bar.pointerUp(1, {250, 14});
    EXPECT_TRUE(b.reports.empty());

    // A thumb drag does not stop on a disabled segment.
    b.bar.pointerDown(1, {50, 14});
    b.bar.pointerMove(1, {150, 14});
    // The highlight waits at 0 while the pointer is over the disabled segment and jumps straight
    // to 2 afterwards.
    EXPECT_EQ(b.bar.highlighted(), 0);
    b.bar.pointerMove(1, {250, 14});
    b.bar.pointerUp(1, {250, 14});
    EXPECT_EQ(b.reports, std::vector<int> {2});

    b.bar.accessibilityTap(1);
    b.bar.accessibilityTap(0);
    // The drag reported 2, but no one called setSelectedValue, so 0 is still the selected value
    // and is reported all the same.
    EXPECT_EQ(b.reports, (std::vector<int> {2, 0})) << "accessibility taps skip disabled, repeat selected";
}

TEST(TabBarInteraction, FollowingTheParentAndRightToLeft)
{
    Bar b;
    b.bar.setSelectedValue(0);
    EXPECT_EQ(b.slides, 0) << "the same value: nothing";
    b.bar.setSelectedValue(2);
    EXPECT_EQ(b.bar.highlighted(), 2);
    EXPECT_EQ(b.slides, 1);

    // Without a selection there is no thumb to grab, so the same press that starts a thumb drag
    // elsewhere ends as a tap and reports 0.
    Bar none(std::nullopt);
    none.bar.pointerDown(1, {50, 14});
    EXPECT_FALSE(none.bar.isThumbDragging());
    none.bar.pointerUp(1, {50, 14});
    EXPECT_EQ(none.reports, std::vector<int> {0});

    Bar rtl(0, true);
    // Right to left mirrors the index: x = 250 lies on the third segment from the left, and 2 - 2
    // = 0. The middle one maps to itself, so the tap at 150 below still reports 1.
    EXPECT_EQ(rtl.bar.segmentForXPosition(250), 0) << "the first entry is rightmost";
    EXPECT_EQ(rtl.bar.segmentForXPosition(-5), 2);
    rtl.bar.pointerDown(1, {150, 14});
    rtl.bar.pointerUp(1, {150, 14});
    EXPECT_EQ(rtl.reports, std::vector<int> {1});
}

} // namespace
} // namespace quenzit
