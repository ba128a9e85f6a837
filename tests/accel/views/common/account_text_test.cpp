#include "accel/views/common/account_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace quenzit::test {
namespace {

using namespace account_text;

TEST(AccountTextTest, MoneyIsIntegerCentsWithTwoDecimals)
{
    struct Case {
        Json value;
        std::string symbol;
        std::string expected;
    } cases[] = {
        {1234, "¥", "¥12.34"},
        {1234, "$", "$12.34"},
        {nullptr, "¥", "¥0.00"},
        {5, "¥", "¥0.05"},
        {990, "¥", "¥9.90"},
        // A real within 1e-6 of a whole number of cents is that number (panels that reckon in
        // floating point send 19.99 yuan as 1998.9999999999998); any other real is cut toward zero.
        {1234.9, "¥", "¥12.34"},
        {1998.9999999999998, "¥", "¥19.99"},
        {1989.9999999999998, "¥", "¥19.90"},
        {1999.0000000000002, "¥", "¥19.99"},
        {500.0, "¥", "¥5.00"},
        {0.5, "¥", "¥0.00"},
        {1998.99999, "¥", "¥19.98"},
        {12.5, "¥", "¥0.12"},
        {12.49, "¥", "¥0.12"},
        {-1234.5, "¥", "-¥12.34"},
        {-1998.9999999999998, "¥", "-¥19.99"},
        {-5, "¥", "-¥0.05"},
        {"1234", "¥", "¥0.00"}, // a text is no amount here
        {std::numeric_limits<std::int64_t>::min(), "¥", "-¥92233720368547758.08"},
        {1e300, "¥", "¥92233720368547758.07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moneyText(c.value, c.symbol), c.expected) << c.value.dump();
    EXPECT_EQ(readNumberOrText(Json(" 1234 ")), 1234);
    EXPECT_EQ(readNumberOrText(Json("12.5")), 0);
    EXPECT_EQ(readCentsOrText(Json(" 1234 ")), 1234);
    EXPECT_EQ(readCentsOrText(Json("12.5")), 0) << "a text still has to spell an integer";
    EXPECT_EQ(readCentsOrText(Json(370.2)), 370);
    EXPECT_EQ(readCentsOrText(Json(369.9999999999999)), 370);
    EXPECT_EQ(readCents(Json(true)), 1);
    EXPECT_EQ(readCents(Json(-0.4)), 0);
    EXPECT_EQ(readCents(Json(std::numeric_limits<double>::quiet_NaN())), 0);
    EXPECT_EQ(readNumber(Json(1989.9999999999998)), 1989) << "other numbers are still cut";
}

TEST(AccountTextTest, StatusDatesAndQueryValues)
{
    EXPECT_EQ(orderStatusText(orderStatusOf(3)), "已完成");
    EXPECT_EQ(orderStatusText(orderStatusOf(4.0)), "已折抵");
    EXPECT_EQ(orderStatusText(orderStatusOf("3")), "未知");
    EXPECT_EQ(orderStatusText(orderStatusOf(7)), "未知");
    EXPECT_EQ(orderStatusText(orderStatusOf(nullptr)), "未知");

    EXPECT_EQ(dateText(0), "-");
    EXPECT_EQ(dateText(nullptr), "-");
    EXPECT_EQ(dateText(86400 + 3600 + 60), "1970-01-02 01:01"); // TZ=UTC in this test program
    EXPECT_EQ(dateText(86400, "MM-dd"), "01-02");

    EXPECT_EQ(queryValue("a&b=c d"), "a%26b%3Dc%20d");
    EXPECT_EQ(exceptionText(std::string_view("创建订单失败")), "Exception: 创建订单失败");
    const QVariant big = toVariant(Json(9007199254740993LL));
    EXPECT_EQ(big.toLongLong(), 9007199254740993LL);
}

TEST(AccountTextTest, PaymentMethodIconsByFirstMatch)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Credit Card", "credit_card"}, {"USDT-TRC20", "currency_bitcoin"}, {"支付宝", "wallet"},
        {"微信", "chat"}, {"银行卡", "payment"}, {"Alipay via Stripe card", "wallet"}, // the first rule wins
    };
    for (const auto& [name, icon] : cases)
        EXPECT_EQ(paymentMethodIcon(name), icon) << name;
}

} // namespace
} // namespace quenzit::test
