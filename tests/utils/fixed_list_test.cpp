/*
 * Checks that FixedList drops its oldest items once it is over its length, and that snapshots and
 * copies do not follow later changes to the list they came from.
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
    // A length of 0 means no limit. The limit applies to the initial items too: with length 2, {1,
    // 2, 3} becomes {2, 3}, and adding 9 pushes out the 2, leaving {3, 9}.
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
    EXPECT_THROW(FixedList<int>(-1), std::invalid_argument);
}

TEST(FixedList, SnapshotsAndCopiesAreIndependent)
{
    FixedList<int> list(3, {1, 2});
    const auto snapshot = list.list();
    auto copy = list.copyWith();
    list.add(3);
    // The copy keeps the limit of 3: from {1, 2}, the 7 fills it and the 8 pushes out the 1.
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
