/*
 * Tests how cards are placed in a grid and how they are dragged, dropped, added and deleted. The
 * layout half checks pure placement: a child goes to the topmost, then leftmost run of columns
 * wide enough for it. The editing half drives the logic without a window, using a fake clock for
 * the hover delay and explicit advance() calls for the animations. A drag runs in a fixed order:
 * start, hovers that take effect after 300 ms, release, then a flight that must end before another
 * drag can begin. Measured sizes and offsets come from a callback that each test can replace.
 */
#include "common/time/debouncer.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "common/view/grid_layout.h"
#include "common/view/super_grid_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quenzit {
namespace {

TEST(GridLayout, OriginIsTheTopmostLeftmostFreeRun)
{
    struct Case {
        const char* name;
        std::vector<double> bottoms;
        int span;
        grid::Origin origin;
    };
    // Each number is the bottom of one column, and the result is a column and a height. In the
    // fourth row the answer is 10.5 although the third column ends at 11.2: a step of 0.7 still
    // counts as level, while 1.01 in the fifth row does not. The last row leaves the space above
    // 50 in the first column empty, since one column cannot hold a span of 2.
    const std::vector<Case> cases = {
        {"span 2 beside a tall column", {10, 0, 0, 5}, 2, {1, 0}},
        {"span 4 waits for the tallest", {10, 0, 0, 5}, 4, {0, 10}},
        {"span 1 takes the lowest bottom", {10, 3, 7, 5}, 1, {1, 3}},
        {"levels within the tolerance are one", {10.5, 10, 11.2, 30}, 3, {0, 10.5}},
        {"just outside the tolerance is taller", {11.01, 10, 10, 30}, 2, {1, 10}},
        {"one low column is too narrow: the run waits for the next level", {0, 50, 50, 50}, 2, {0, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid::getOrigin(c.bottoms, c.span), c.origin) << c.name;
}

// Lays children out in a grid 400 wide with the same spacing both ways. Heights are looked up by
// child index and ignore the offered width, so there must be at least as many heights as spans.
grid::Placement place(std::vector<std::optional<int>> spans, std::vector<double> heights, int count,
    double spacing, double maxHeight = std::numeric_limits<double>::infinity())
{
    return grid::computeSize(spans, {count, spacing, spacing}, 400, 0, maxHeight,
        [&heights](int i, double) { return heights[static_cast<std::size_t>(i)]; });
}

TEST(GridLayout, PlacesChildrenInColumnsWithSpansCapped)
{
    // 4 columns of stride (400 + 8) / 4 = 102.
    const grid::Placement row = place({2, 2, 2}, {100, 50, 30}, 4, 8);
    ASSERT_EQ(row.offsets.size(), 3U);
    EXPECT_EQ(row.offsets[0], QPointF(0, 0));
    EXPECT_EQ(row.offsets[1], QPointF(204, 0));
    EXPECT_EQ(row.offsets[2], QPointF(204, 58)) << "third under the shorter one, at 50 + spacing";
    // A span of 2 covers two strides less the trailing gap: 2 * 102 - 8 = 196.
    EXPECT_DOUBLE_EQ(row.widths[0], 196);
    // The third child ends at 58 + 30 = 88, so the first one, at 100, decides the height.
    EXPECT_EQ(row.contentSize, QSizeF(400, 100));
    EXPECT_FALSE(row.overflow);

    const grid::Placement wide = place({1, 9, std::nullopt}, {20, 10, 5}, 4, 8);
    // The full-width child has to clear the first one: 20 + 8 = 28.
    EXPECT_EQ(wide.offsets[1], QPointF(0, 28)) << "a span above the count is the full width";
    EXPECT_DOUBLE_EQ(wide.widths[1], 400);
    EXPECT_DOUBLE_EQ(wide.widths[2], 94) << "no span counts as 1";

    const grid::Placement eight = place({1, 1, 1, 1, 1, 1, 1, 1, 1}, std::vector<double>(9, 10), 8, 16);
    // Eight children fill the first row, so the ninth starts the next one at 10 + 16 = 26.
    EXPECT_EQ(eight.offsets[8], QPointF(0, 26));
}

TEST(GridLayout, EmptyGridAndOverflow)
{
    const grid::Placement empty = place({}, {}, 4, 8);
    // The content height is the lowest bottom less one spacing, which gives 0 - 8 without
    // children. The size itself stops at 0, and the grid still reports an overflow.
    EXPECT_DOUBLE_EQ(empty.contentSize.height(), -8);
    EXPECT_DOUBLE_EQ(empty.size.height(), 0);
    EXPECT_TRUE(empty.overflow);

    const grid::Placement tall = place({1}, {500}, 2, 0, 300);
    EXPECT_DOUBLE_EQ(tall.size.height(), 300);
    EXPECT_TRUE(tall.overflow);
}

TEST(GridLayout, ParentDataTextAndWrap)
{
    grid::GridParentData data;
    EXPECT_EQ(data.toString(), "crossAxisCellCount=null; mainAxisCellCount=null;");
    data.crossAxisCellCount = 2;
    EXPECT_EQ(data.toString(), "crossAxisCellCount=2; mainAxisCellCount=null;");
    const grid::GridEntry<int> entry {3, 7};
    const auto wrapped = entry.wrap([](int child) { return std::to_string(child) + "!"; });
    // Wrapping replaces the child, even by another type, and carries the span over.
    EXPECT_EQ(wrapped.crossAxisCellCount, 3);
    EXPECT_EQ(wrapped.child, "7!");
}

// Four cards 100 × 50 in a 4-column row, 0, 100, 200, 300, in a grid 400 × 50, ids 1 to 4.
struct Editable {
    // The order of these members matters: the grid is built from the debouncer and timers, and its
    // update callback increments the counter, so they must exist before it and be destroyed after
    // it. The callbacks capture this object, so it must not be copied or moved.
    FakeClock clock;
    FakeTimerSource timers {clock};
    Debouncer debouncer {timers};
    int updates = 0;
    SuperGridLogic grid;

    explicit Editable(int count = 4)
        : grid(
            makeItems(count), [this] { ++updates; }, debouncer, timers)
    {
        grid.setMeasurer([this] {
            SuperGridLogic::Measure m;
            for (std::size_t i = 0; i < grid.items().size(); ++i) {
                m.sizes.emplace_back(100, 50);
                m.offsets.emplace_back(100.0 * static_cast<double>(i), 0);
            }
            m.gridSize = QSizeF(400, 50);
            // Offsets are relative to the grid, while drag points are in window coordinates. This
            // origin separates the two: a release at (10, 20) is the grid's own (0, 0).
            m.gridOrigin = QPointF(10, 20);
            return m;
        });
    }
    static std::vector<SuperGridLogic::Item> makeItems(int count)
    {
        std::vector<SuperGridLogic::Item> items;
        for (int i = 1; i <= count; ++i)
            items.push_back({static_cast<SuperGridLogic::Id>(i), 1});
        return items;
    }
    std::vector<SuperGridLogic::Id> ids() const
    {
        std::vector<SuperGridLogic::Id> result;
        for (const auto& item : grid.children())
            result.push_back(item.id);
        return result;
    }
    // Enters a card's cell and waits out the 300 ms delay, so the hover has taken effect on
    // return.
    void hover(SuperGridLogic::Id id)
    {
        grid.dropTargetEntered(id);
        timers.advance(std::chrono::milliseconds(300));
    }
    void settle()
    {
        // Runs animations to their end in steps of 1/60 s. The limit of 2000 steps, about 33 s,
        // keeps one that never ends from hanging the test.
        for (int i = 0; i < 2000 && grid.advance(1.0 / 60); ++i) { }
    }
};

using Ids = std::vector<SuperGridLogic::Id>;

TEST(SuperGrid, DropOrderShiftsCardsNeverSwaps)
{
    struct Case {
        const char* name;
        SuperGridLogic::Id dragged;
        std::vector<SuperGridLogic::Id> hovers;
        Ids order;
    };
    // A hover targets the slot the hovered card holds now, not the one it started in. In the third
    // row A over C gives 2, 3, 1, 4; B then sits in the first slot, so hovering it brings A back
    // to the front. B's old slot would have given 2, 1, 3, 4.
    const std::vector<Case> cases = {
        {"A onto D", 1, {4}, {2, 3, 4, 1}},
        {"D onto B", 4, {2}, {1, 4, 2, 3}},
        {"A over C, then back onto B", 1, {3, 2}, {1, 2, 3, 4}},
        {"C onto A, then onto D", 3, {1, 4}, {1, 2, 4, 3}},
        {"no hover took effect", 2, {}, {1, 2, 3, 4}},
        {"own cell hovered", 3, {3}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        Editable e;
        e.grid.handleDragStarted(c.dragged);
        for (auto id : c.hovers)
            e.hover(id);
        e.grid.handleDragEnd(QPointF(500, 500));
        // The new order is readable before the flight ends, so an owner can save it at the
        // release.
        EXPECT_EQ(e.ids(), c.order) << c.name << ": the owner reads the order at the drop";
        EXPECT_TRUE(e.grid.isFlying()) << c.name;
        e.settle();
        EXPECT_FALSE(e.grid.isFlying()) << c.name;
        EXPECT_EQ(e.updates, 2) << c.name << ": creation and the drop";
        ASSERT_EQ(e.grid.items().size(), 4U);
        EXPECT_EQ(e.ids(), c.order) << c.name;
    }
}

TEST(SuperGrid, HoverIsDebouncedAndTheDropCancelsIt)
{
    Editable e;
    e.grid.handleDragStarted(1);
    e.grid.dropTargetEntered(3);
    e.timers.advance(std::chrono::milliseconds(200));
    e.grid.dropTargetEntered(4);
    e.timers.advance(std::chrono::milliseconds(200));
    // 400 ms have passed since the first entry but just 200 since the second, so the target is
    // still the card's own slot.
    EXPECT_EQ(e.grid.targetPosition(), 0) << "the newer entry replaced the pending one";
    e.timers.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(e.grid.targetPosition(), 3);

    // Moving A to the end shifts B, C, D one place left on screen; the drop end is the last slot.
    e.settle();
    EXPECT_EQ(e.grid.displacement(2), QPointF(-100, 0));
    EXPECT_EQ(e.grid.displacement(4), QPointF(-100, 0));
    EXPECT_EQ(e.grid.displacement(1), QPointF(300, 0));
    EXPECT_EQ(e.grid.dropEnd(), QPointF(300, 0));

    e.grid.dropTargetEntered(2);
    e.grid.handleDragEnd(QPointF(-1000, -1000)); // outside the window
    e.timers.advance(std::chrono::milliseconds(400));
    EXPECT_EQ(e.ids(), (Ids {2, 3, 4, 1})) << "the pending hover died with the drop";
    // The release point less the grid's origin: -1000 - 10 and -1000 - 20.
    EXPECT_EQ(e.grid.flightPoint(), QPointF(-1010, -1020)) << "the flight starts at the release";
    bool transformed = false;
    e.grid.whenTransformed([&] { transformed = true; });
    e.settle();
    EXPECT_TRUE(transformed);
    EXPECT_EQ(e.grid.displacement(2), QPointF()) << "committed: the layout takes over";
}

TEST(SuperGrid, FlightOvershootsAndBlocksNewDrags)
{
    Editable e;
    e.grid.handleDragStarted(4);
    e.grid.handleDragEnd(QPointF(10, 20)); // released at the grid's top-left, slot at (300, 0)
    double furthest = 0;
    while (e.grid.isFlying()) {
        // Tried before each step, so the block is tested from the first moment of the flight to
        // the last.
        e.grid.handleDragStarted(1);
        EXPECT_EQ(e.grid.dragIndex(), 3) << "no second drag during the flight";
        furthest = std::max(furthest, e.grid.flightPoint().x());
        // Small steps sample the swing finely enough to catch its furthest point.
        e.grid.advance(1.0 / 120);
    }
    EXPECT_GT(furthest, 300) << "the card swings past its slot";
    EXPECT_EQ(e.grid.dragIndex(), -1);
}

TEST(SuperGrid, DragRectangleFollowsVerticalMovementOnly)
{
    Editable e;
    e.grid.handleDragStarted(2);
    // The card's offset (100, 0) plus the grid's origin (10, 20). The update below moves it by -15
    // vertically and ignores the 80 sideways.
    EXPECT_EQ(e.grid.dragRect(), QRectF(110, 20, 100, 50));
    e.grid.handleDragUpdate(QPointF(80, -15));
    EXPECT_EQ(e.grid.dragRect(), QRectF(110, 5, 100, 50));

    // The card's top at 5 is 5 above the viewport's top at 10, so the scroll offset goes from 100
    // to 95. The result is the new offset, kept within the range 0 to 1000, or nothing when no
    // scrolling is due.
    EXPECT_EQ(edgeAutoScrollStep(5, 55, 10, 400, 100, 0, 1000), 95.0);
    EXPECT_EQ(edgeAutoScrollStep(-100, -50, 10, 400, 100, 0, 1000), 80.0) << "at most 20 a step";
    // The bottom is 30 past the edge, which is capped at 20; 990 + 20 then stops at the maximum of
    // 1000.
    EXPECT_EQ(edgeAutoScrollStep(380, 430, 10, 400, 990, 0, 1000), 1000.0);
    EXPECT_FALSE(edgeAutoScrollStep(5, 55, 10, 400, 0, 0, 1000)) << "already at the top";
    EXPECT_FALSE(edgeAutoScrollStep(20, 70, 10, 400, 100, 0, 1000)) << "inside the viewport";
}

TEST(SuperGrid, DeletionsAddsAndTheSkylineCap)
{
    Editable one(1);
    one.grid.handleDelete(1);
    one.settle();
    EXPECT_TRUE(one.grid.children().empty());
    EXPECT_EQ(one.updates, 2);

    Editable e;
    e.grid.handleAdd({9, 2});
    EXPECT_EQ(e.ids(), (Ids {1, 2, 3, 4, 9}));
    EXPECT_EQ(e.updates, 2);

    // Two overlapping deletions remove exactly the two pressed cards.
    e.grid.handleDelete(2);
    e.grid.advance(0.1);
    e.grid.handleDelete(3);
    // Both cards leave the order at once, although their removal is still being animated.
    EXPECT_EQ(e.grid.order(), (Ids {1, 4, 9}));
    e.grid.advance(0.3);
    EXPECT_EQ(e.ids(), (Ids {1, 4, 9}));
    // Creation, the addition and one shared update for both deletions.
    EXPECT_EQ(e.updates, 3);
}

TEST(SuperGrid, SkylinePacksWiderCardsAtTheTopmostLeftmostPlace)
{
    // Cards 200 × 100, 100 × 30, 100 × 60, 200 × 10 in a 400-wide grid with spacing 0.
    Editable e;
    e.grid.setMeasurer([&e] {
        SuperGridLogic::Measure m;
        m.sizes = {{200, 100}, {100, 30}, {100, 60}, {200, 10}};
        m.offsets = {{0, 0}, {200, 0}, {300, 0}, {0, 100}};
        m.gridSize = QSizeF(400, 1000);
        return m;
    });
    e.grid.handleDragStarted(4);
    e.hover(2); // D (200 wide) moves before B: fits beside A at (200, 0); B and C go under it.
    e.settle();
    EXPECT_EQ(e.grid.order(), (Ids {1, 4, 2, 3}));
    // A displacement is the packed place less the measured one. D goes from (0, 100) to (200, 0);
    // B and C drop by 10, the height of D above them.
    EXPECT_EQ(e.grid.displacement(4), QPointF(200, -100));
    EXPECT_EQ(e.grid.displacement(2), QPointF(0, 10));
    EXPECT_EQ(e.grid.displacement(3), QPointF(0, 10));
}

TEST(SuperGrid, PackingCapsBottomsAtTheMeasuredHeight)
{
    // One column of three cards 100 × 50, measured in a grid only 60 high.
    Editable e(3);
    e.grid.setMeasurer([] {
        SuperGridLogic::Measure m;
        m.sizes = {{100, 50}, {100, 50}, {100, 50}};
        m.offsets = {{0, 0}, {0, 50}, {0, 100}};
        m.gridSize = QSizeF(100, 60);
        return m;
    });
    e.grid.handleDragStarted(1);
    e.hover(3);
    e.settle();
    EXPECT_EQ(e.grid.order(), (Ids {2, 3, 1}));
    EXPECT_EQ(e.grid.displacement(3), QPointF(0, -50));
    // B ends at 50 and C at 100, but that bottom is capped at 60, so A lands at 60 instead of 100.
    EXPECT_EQ(e.grid.displacement(1), QPointF(0, 60)) << "no lower than the measured height";
}

} // namespace
} // namespace quenzit
