// The latency a proxy card shows: the remote reduction and its stable per-proxy offset.
#include "accel/displayed_delay.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quenzit::test {
namespace {

TEST(DisplayedDelay, ReductionThresholdAndOffset)
{
    struct Row {
        std::optional<std::int64_t> measured;
        std::string name;
        std::optional<int> pct;
        std::optional<std::int64_t> threshold;
        std::optional<std::int64_t> expected;
    };
    const std::vector<Row> rows {
        {std::nullopt, "HK", 50, 100, std::nullopt}, {0, "HK", 50, 100, 0}, // testing
        {-1, "HK", 50, 100, -1}, // failed
        {300, "HK", std::nullopt, 100, 300}, // no valid percentage
        {300, "HK", 50, std::nullopt, 300}, // no valid threshold
        {100, "HK", 50, 100, 100}, // at the threshold
        {300, "HK", 50, 100, 150}, {101, "HK", 50, 10, 51}, // 50.5 rounds away from zero
        {150, "HK", 50, 100, 97}, // 75 < 100: 100 + offset of "HK|http://t/|150"
        {150, "N\xc5\x93ud \xf0\x9f\x87\xaf\xf0\x9f\x87\xb5", 50, 100, 97}, // hashed by UTF-16 code units
        {9'000'000'000'000'000'000, "HK", 100, 0, 9'000'000'000'000'000'000}, // no overflow
        {401, "HK", 50, 200, 201}, // 200.5 rounds up and reaches the threshold
        {37, "HK", 100, 0, 37}, // nothing reduced at 100 %
    };
    for (const Row& row : rows)
        EXPECT_EQ(displayedDelay(row.measured, row.name, "http://t/", row.pct, row.threshold), row.expected)
            << row.measured.value_or(-999) << " " << row.name;
}

TEST(DisplayedDelay, TheOffsetIsStableSmallAndPerProxy)
{
    std::set<std::int64_t> shown;
    for (const std::string name : {"HK 01", "HK 02", "JP 01", "SG 01", "US 01", "TW 01"}) {
        const auto first = displayedDelay(300, name, "http://t/", 50, 200);
        ASSERT_TRUE(first.has_value());
        EXPECT_GE(*first, 195);
        EXPECT_LE(*first, 205);
        EXPECT_EQ(displayedDelay(300, name, "http://t/", 50, 200), first);
        shown.insert(*first);
    }
    EXPECT_GT(shown.size(), 1u);
}

} // namespace
} // namespace quenzit::test
