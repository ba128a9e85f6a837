/*
 * Collects small decision rules of the view layer: which route a window width gets, which label a
 * key code shows, how a scroll view moves on after release, and when a scrollbar appears. Each
 * rule is a function of its arguments, so most tests are tables of inputs and expected answers,
 * with the entries chosen around the limits.
 */
#include "common/text/key_labels.h"
#include "common/view/next_clamping_scroll_physics.h"
#include "common/view/scroll_behavior.h"
#include "common/view/view_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace quenzit {
namespace {

TEST(BaseNavigatorTest, MobileRouteUpTo600Wide)
{
    // The limit itself belongs to mobile: 600 is still mobile and 600.5 is desktop.
    struct Case {
        double width;
        RouteKind route;
    };
    for (const Case& c : {Case {0, RouteKind::mobile}, Case {599.5, RouteKind::mobile},
             Case {600, RouteKind::mobile}, Case {600.5, RouteKind::desktop}, Case {601, RouteKind::desktop},
             Case {1920, RouteKind::desktop}}) {
        EXPECT_EQ(routeKindFor(isMobileViewWidth(c.width)), c.route) << c.width;
    }
}

// Puts a usage number on the USB HID keyboard page, 0x07, in the upper 16 bits: hid(0x04) is
// 0x70004.
constexpr std::uint32_t hid(std::uint32_t usage)
{
    return 0x70000 + usage;
}

TEST(KeyLabelTest, LabelsOfKnownKeysAndUnknownForTheRest)
{
    struct Case {
        std::uint32_t key;
        std::string_view label;
    };
    const Case cases[] = {
        {hid(0x04), "A"}, {hid(0x1D), "Z"}, {hid(0x1E), "1"}, {hid(0x27), "0"}, {hid(0x3A), "F1"},
        {hid(0x45), "F12"}, {hid(0x28), "ENTER"}, {hid(0x2C), "SPACE"}, {hid(0x39), "CAPSLOCK"},
        {hid(0x31), "\\"}, {hid(0x34), "\""}, {hid(0x35), "`"}, {hid(0x4B), "PAGEUP"}, {hid(0x4C), "DELETE"},
        {hid(0x4F), "→"}, {hid(0x52), "↑"}, {hid(0xE0), "CTRL"}, {hid(0xE4), "CTRL"}, {hid(0xE1), "SHIFT"},
        {hid(0xE5), "SHIFT"}, {hid(0xE3), "WIN"}, {hid(0xE7), "WIN"}, {0x12, "FN"},
        {hid(0x49), "Unknown"}, // Insert
        {hid(0x59), "Unknown"}, // keypad 1
        {hid(0x32), "Unknown"}, // the non-US hash key
        {0x04, "Unknown"}, // a usage without its page
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyLabel(c.key), c.label) << std::hex << c.key;
}

TEST(KeyLabelTest, EightyThreeDistinctKeys)
{
    std::set<std::uint32_t> known;
    // The scan covers the codes without a page as well as the whole keyboard page. It collects
    // codes, not labels, so the two CTRL keys count separately. A label added outside this range
    // would make the two counts below disagree.
    for (std::uint32_t key = 0; key < 0x70100; ++key) {
        if (keyLabel(key) != "Unknown")
            known.insert(key);
    }
    EXPECT_EQ(known.size(), 83u);
    EXPECT_EQ(knownKeyLabelCount(), 83u);
}

TEST(NextClampingScrollPhysicsTest, SettlesOnTheBoundaryAtOnceAndFlingsLikeClamping)
{
    using Kind = BallisticSimulation::Kind;
    constexpr double kTolerance = 20;
    struct Case {
        const char* name;
        ScrollMetrics metrics;
        double velocity;
        std::optional<BallisticSimulation> expected;
    };
    // Metrics read position, minimum, maximum. Outside the range the spring starts on the boundary
    // itself, 500 to 500 rather than from 900, and keeps only velocity that points back inside:
    // 300 becomes 0, -300 stays. Inside, a speed of 19 is under the tolerance of 20 and starts
    // nothing, nor does a push against an end.
    const Case cases[] = {
        {"shrunk below the position", {900, 0, 500}, 0, BallisticSimulation {Kind::spring, 500, 500, 0}},
        {"shrunk, flung forward", {900, 0, 500}, 300, BallisticSimulation {Kind::spring, 500, 500, 0}},
        {"shrunk, flung back", {900, 0, 500}, -300, BallisticSimulation {Kind::spring, 500, 500, -300}},
        {"before the start", {-40, 0, 500}, 0, BallisticSimulation {Kind::spring, 0, 0, 0}},
        {"slow drag in range", {200, 0, 500}, 19, std::nullopt},
        {"fling in range", {200, 0, 500}, 800, BallisticSimulation {Kind::clamping, 200, 200, 800}},
        {"fling back in range", {200, 0, 500}, -800, BallisticSimulation {Kind::clamping, 200, 200, -800}},
        {"pushing at the end", {500, 0, 500}, 800, std::nullopt},
        {"pushing at the start", {0, 0, 500}, -800, std::nullopt},
        {"leaving the end", {500, 0, 500}, -800, BallisticSimulation {Kind::clamping, 500, 500, -800}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextClampingBallistic(c.metrics, c.velocity, kTolerance), c.expected) << c.name;
}

TEST(ScrollBehaviorTest, ScrollbarOnlyOnVerticalDesktopLists)
{
    using A = ScrollAxis;
    using S = SupportPlatform;
    EXPECT_TRUE(kBaseScrollBehavior.showsScrollbar(A::vertical, S::Windows));
    EXPECT_TRUE(kBaseScrollBehavior.showsScrollbar(A::vertical, S::Linux));
    EXPECT_FALSE(kBaseScrollBehavior.showsScrollbar(A::horizontal, S::Windows));
    EXPECT_FALSE(kBaseScrollBehavior.showsScrollbar(A::vertical, S::Android));
    // Vertical on Windows is a combination that shows a bar above, so here the behaviour alone
    // hides it.
    EXPECT_FALSE(kHiddenBarScrollBehavior.showsScrollbar(A::vertical, S::Windows));
}

} // namespace
} // namespace quenzit
