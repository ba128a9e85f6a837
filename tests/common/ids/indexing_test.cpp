/*
 * Tests the generator of order keys, strings that sort between two neighbours so that an item can
 * be moved without renumbering the others. A table fixes the exact key for typical neighbours,
 * another the exact error texts, and further tests cover fresh lists, long runs of insertions and
 * the length bound. An absent neighbour stands for an open end of the list. The keys must order
 * the same in memory and in SQLite, since plain string comparison is all that ranks them.
 */
#include "common/ids/indexing.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

using quenzit::indexing;
using quenzit::OrderKeyError;

namespace {

using Key = std::optional<std::string>;

// The view borrows the key's characters, so the key must outlive it; between() uses it only within
// one call.
std::optional<std::string_view> view(const Key& key)
{
    return key ? std::optional<std::string_view>(*key) : std::nullopt;
}

std::string between(const Key& a, const Key& b)
{
    return indexing().generateKeyBetween(view(a), view(b));
}

// Returns the error text, or a marker that no expected message equals, so a call that wrongly
// succeeds shows up as a mismatch.
std::string errorOf(const Key& a, const Key& b)
{
    try {
        between(a, b);
    } catch (const OrderKeyError& error) {
        return error.what();
    }
    return "<no error>";
}

// The head letter fixes the length of the integer part: "a" takes one digit, "b" two, up to "z"
// with 26, and from "Z" down to "A" the same in the other direction. These two are therefore the
// ends of the integer range.
const std::string kLargestInteger = "z" + std::string(26, 'z');
const std::string kSmallestInteger = "A" + std::string(26, '0');

} // namespace

TEST(Indexing, GeneratesTheKeyBetweenNeighbours)
{
    struct Row {
        Key a, b;
        std::string key;
    };
    // Digits run 0-9, A-Z, a-z, so "a9" is followed by "aA" and "az" carries over to "b00".
    // Between adjacent integers a fraction is added at the midpoint: halfway from 0 to 62 is 31,
    // the digit V, giving "a0V"; between 0 and V it is 15.5, rounded up to 16, giving "a0G". Past
    // the largest integer only a fraction can grow.
    const std::vector<Row> rows = {
        {{}, {}, "a0"},
        {"a0", {}, "a1"},
        {"a9", {}, "aA"},
        {"aZ", {}, "aa"},
        {"az", {}, "b00"},
        {"bzz", {}, "c000"},
        {"Zz", {}, "a0"},
        {"Yzz", {}, "Z0"},
        {"a0V", {}, "a1"},
        {{}, "a0", "Zz"},
        {{}, "a1", "a0"},
        {{}, "Z0", "Yzz"},
        {{}, "a0V", "a0"},
        {"a0", "a1", "a0V"},
        {"a0", "a0V", "a0G"},
        {"a0V", "a1", "a0l"},
        {"a0", "a0G", "a08"},
        {"a0", "a2", "a1"},
        {"az", "b00", "azV"},
        {"a0z", "a1", "a0zV"},
        {"Zz", "a0", "ZzV"},
        {kLargestInteger, {}, kLargestInteger + "V"},
        {{}, kSmallestInteger + "1", kSmallestInteger + "0V"},
    };
    for (const auto& row : rows) {
        const auto key = between(row.a, row.b);
        EXPECT_EQ(key, row.key) << row.a.value_or("none") << " .. " << row.b.value_or("none");
        if (row.a) {
            EXPECT_LT(*row.a, key);
        }
        if (row.b) {
            EXPECT_LT(key, *row.b);
        }
    }
}

TEST(Indexing, RejectsBadKeysWithExactMessages)
{
    struct Row {
        Key a, b;
        std::string message;
    };
    // "a10" fails because a fraction must not end in 0, "b1" because head b needs two digits, and
    // "a0~" because ~ is no digit. The bare smallest integer is refused too, as no key could be
    // placed before it.
    const std::vector<Row> rows = {
        {"a1", "a0", "Second order key must be greater than the first: a1, a0"},
        {"a0", "a0", "Second order key must be greater than the first: a0, a0"},
        {"a10", {}, "Invalid order key: a10"},
        {{}, "a10", "Invalid order key: a10"},
        {"b1", {}, "Invalid order key: b1"},
        {"!0", {}, "Invalid order key head: !"},
        {{}, "!0", "Invalid order key head: !"},
        {kSmallestInteger, {}, "Invalid order key: " + kSmallestInteger},
        {{}, kSmallestInteger, "Invalid order key: " + kSmallestInteger},
        {"", {}, "Invalid order key: "},
        {"a0~", {}, "Invalid order key: a0~"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(errorOf(row.a, row.b), row.message)
            << row.a.value_or("none") << " .. " << row.b.value_or("none");
}

TEST(Indexing, NumbersAFreshListFromA0)
{
    EXPECT_TRUE(indexing().generateNKeysBetween(0).empty());
    EXPECT_TRUE(indexing().generateNKeysBetween(-3).empty());
    EXPECT_EQ(indexing().generateNKeysBetween(1), std::vector<std::string> {"a0"});
    EXPECT_EQ(indexing().generateNKeysBetween(5), (std::vector<std::string> {"a0", "a1", "a2", "a3", "a4"}));

    // Long enough to cross two head letters: 62 keys start with a and 62 * 62 = 3844 with b, so
    // index 3906 is the first with c.
    const auto keys = indexing().generateNKeysBetween(5000);
    ASSERT_EQ(keys.size(), 5000u);
    EXPECT_EQ(keys[61], "az");
    EXPECT_EQ(keys[62], "b00");
    for (std::size_t i = 1; i < keys.size(); ++i) {
        ASSERT_LT(keys[i - 1], keys[i]) << i;
        // The batch must match what appending one key at a time would give.
        ASSERT_EQ(between(keys[i - 1], {}), keys[i]) << i;
    }
}

// Repeated insertion just above the same lower key must keep succeeding, and the keys must sort
// in SQLite exactly as they sort in memory.
TEST(Indexing, RepeatedInsertionStaysOrderedInMemoryAndInSqlite)
{
    std::vector<std::string> keys = {"a0", "a1"};
    std::string upper = "a1";
    for (int i = 0; i < 200; ++i) {
        upper = between("a0", upper);
        keys.push_back(upper);
        // A trailing 0 would make the key invalid as a neighbour for the next insertion.
        ASSERT_NE(upper.back(), '0') << upper;
    }
    EXPECT_EQ(std::vector<std::string>(keys.begin() + 2, keys.begin() + 9),
        (std::vector<std::string> {"a0V", "a0G", "a08", "a04", "a02", "a01", "a00V"}));

    // Keys from both ends and both signs, shuffled before they go into the table.
    std::string low = "a0", high = "a0";
    // A hundred steps each way pass a change of head: downwards from "Z0" to "Yzz", upwards from
    // "az" to "b00". The first upward key repeats "a1", which does no harm as equal strings sort
    // side by side.
    for (int i = 0; i < 100; ++i) {
        low = between({}, low);
        high = between(high, {});
        keys.push_back(low);
        keys.push_back(high);
    }
    auto expected = keys;
    std::sort(expected.begin(), expected.end());
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Without a COLLATE clause SQLite compares text byte by byte, as std::string does; a collation
    // that ignores case would mix up "Zz" and "a0".
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (k TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?)", -1, &insert, nullptr), SQLITE_OK);
    for (const auto& key : keys) {
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    // Statements are finalized before the connection closes, because sqlite3_close refuses while
    // any remain.
    sqlite3_finalize(insert);
    std::vector<std::string> sorted;
    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT k FROM t ORDER BY k", -1, &select, nullptr), SQLITE_OK);
    while (sqlite3_step(select) == SQLITE_ROW)
        sorted.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    sqlite3_finalize(select);
    sqlite3_close(db);
    EXPECT_EQ(sorted, expected);
}

TEST(Indexing, TheKeyBeforeTheSecondSmallestIntegerIsValid)
{
    const std::string secondSmallest = "A" + std::string(25, '0') + "1";
    const std::string key = between({}, secondSmallest);
    EXPECT_LT(key, secondSmallest);
    // Stepping down by one whole integer would land on the refused smallest key, so the answer
    // needs a fraction behind it.
    EXPECT_NE(key, kSmallestInteger);
    // The module accepts its own answer as a neighbour again.
    EXPECT_NO_THROW(between(key, secondSmallest));
    EXPECT_NO_THROW(between({}, key));
}

TEST(Indexing, LongKeysWorkUpToTheBoundAndAreRefusedBeyondIt)
{
    // Two characters in front, the bound minus three in the middle and one at the end add up to
    // exactly the bound.
    const std::string atBound = "a0" + std::string(quenzit::Indexing::kMaxKeyLength - 3, 'z') + "1";
    ASSERT_EQ(atBound.size(), quenzit::Indexing::kMaxKeyLength);
    const std::string key = between(atBound, "a1");
    EXPECT_LT(atBound, key);
    EXPECT_LT(key, "a1");

    // Thousands of characters once recursed once each and overflowed the stack.
    const std::string huge = "a0" + std::string(8000, 'z');
    // The message quotes only the first 40 of the 8002 characters, and the bound holds for either
    // neighbour.
    EXPECT_EQ(errorOf(huge, "a1"), "Order key too long: " + huge.substr(0, 40));
    EXPECT_EQ(errorOf({}, huge), "Order key too long: " + huge.substr(0, 40));
}
