#include "accel/views/common/account_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace quenzit::test {
namespace {

TEST(YuanCentsTest, TypedAmountsBecomeExactCents)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> cents;
    } cases[] = {
        // Exact decimal: a binary double of 10.01 times 100 is 1000.9999..., which would cut to 1000.
        {"10.01", 1001},
        {"0.29", 29},
        {"1.13", 113},
        {"10", 1000},
        {" \t12.5 \n", 1250},
        {"+3", 300},
        {"5.", 500},
        {".5", 50},
        {"007.10", 710},
        {"0.019", 1}, // the fraction beyond cents is dropped, not rounded
        {"0.001", 0}, // above zero, less than a cent
        {"1e2", 10000},
        {"1.5E-1", 15},
        {"92233720368547758.07", 9223372036854775807},
        // Refused: no finite number above zero, or beyond what cents can hold.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"0", std::nullopt},
        {"0.00", std::nullopt},
        {"-5", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"inf", std::nullopt},
        {"NaN", std::nullopt},
        {"1,5", std::nullopt},
        {"92233720368547758.08", std::nullopt},
        {"1e400", std::nullopt},
        {"1e-400", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(account_text::yuanTextToCents(c.text), c.cents) << '"' << c.text << '"';
}

} // namespace
} // namespace quenzit::test
