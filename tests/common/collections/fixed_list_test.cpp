/*
 * Checks a bounded list that drops its oldest items from the front, holding it against plain
 * vectors. A table covers the length limit, then two tests follow copies and snapshots while the
 * source list keeps changing. The copies must behave as separate values although they share
 * storage.
 */
#include "common/collections/fixed_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using quenzit::FixedList;

TEST(FixedList, KeepsTheNewestItemsUpToItsLength)
{
    struct Case {
        int maxLength;
        std::vector<int> initial, added, expected;
    };
    // A limit of 0 means no limit. Initial items are cut like added ones: with limit 2, 1 to 5
    // leaves 4 and 5.
    const std::vector<Case> cases = {
        {3, {}, {1, 2, 3, 4, 5}, {3, 4, 5}},
        {0, {}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {2, {1, 2, 3, 4, 5}, {}, {4, 5}},
        {2, {1, 2, 3}, {9}, {3, 9}},
        {1, {}, {}, {}},
    };
    for (const auto& c : cases) {
        FixedList<int> list(c.maxLength, c.initial);
        for (int item : c.added)
            list.add(item);
        EXPECT_EQ(list.list(), c.expected) << "maxLength " << c.maxLength;
        if (!c.expected.empty()) {
            EXPECT_EQ(list[0], c.expected.front());
        }
    }
    // Only a negative length is refused, since 0 has a meaning of its own.
    EXPECT_THROW(FixedList<int>(-1), std::invalid_argument);
}

TEST(FixedList, SnapshotsAndCopiesAreIndependent)
{
    FixedList<int> list(3, {1, 2});
    const auto snapshot = list.list();
    auto copy = list.copyWith();
    list.add(3);
    // The copy keeps the limit of 3, so its second add pushes out the 1.
    copy.add(7);
    copy.add(8);
    EXPECT_EQ(snapshot, (std::vector<int> {1, 2}));
    EXPECT_EQ(list.list(), (std::vector<int> {1, 2, 3}));
    EXPECT_EQ(copy.list(), (std::vector<int> {2, 7, 8}));
    EXPECT_EQ(copy.maxLength(), 3);
    EXPECT_FALSE(list == copy);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_THROW(list[0], std::out_of_range);
}

// Copies share their items; every copy taken along the way keeps exactly what it held, across
// many drops from the front and appends at the back.
TEST(FixedList, CopiesTakenWhileItGrowsKeepTheirItems)
{
    FixedList<int> list(40);
    std::vector<std::pair<FixedList<int>, std::vector<int>>> taken;
    std::vector<int> expected;
    for (int i = 0; i < 200; ++i) {
        list.add(i);
        expected.push_back(i);
        if (expected.size() > 40)
            expected.erase(expected.begin());
        // Copies are taken both before and after the list is full; the one at 51 holds 12 to 51.
        if (i % 17 == 0)
            taken.emplace_back(list.copyWith(), expected);
    }
    EXPECT_EQ(list.list(), expected);
    EXPECT_EQ(list[39], 199);
    for (auto& [copy, held] : taken) {
        EXPECT_EQ(copy.list(), held);
        // Writing to a copy must not reach the shared items; the last check of the source list
        // proves it.
        copy.add(-1);
        EXPECT_EQ(copy[copy.size() - 1], -1);
    }
    EXPECT_EQ(list.list(), expected);
}
