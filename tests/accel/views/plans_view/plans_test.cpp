/*
 * Checks the rules behind the plan cards as plain functions, then the controller that applies them
 * to loaded plans. The rule tests run tables of JSON plans, benefit texts, widths and coupons
 * through the functions without any service. The controller tests load plans from the fake service
 * and read the card maps, the selected period, the filter and the error text. Plans are addressed
 * by their place in the loaded list, also while a filter hides them.
 */
#include "accel/views/plans_view/plan_rules.h"
#include "accel/views/plans_view/plans_controller.h"

#include "screen_fixture.h"

#include <gmock/gmock.h>

namespace quenzit::test {
namespace {

using namespace plan_rules;
using ::testing::ElementsAre;

// Keeps the order in which the options come back, so one comparison covers both which periods are
// offered and how they are sorted.
std::vector<std::string> optionKeys(const Json& plan)
{
    std::vector<std::string> keys;
    for (const auto& option : priceOptions(plan))
        keys.push_back(option.key);
    return keys;
}

TEST(PlanRulesTest, PricesPeriodsAndOneTimePlans)
{
    const Json onlyOnce = {{"onetime_price", 9900}};
    const Json onceAndTwoYears = {{"onetime_price", 9900}, {"two_year_price", 5000}};
    const Json periodic = {{"year_price", 1000}, {"month_price", 100}, {"onetime_price", 9900}};
    const Json none = {{"month_price", nullptr}};
    // A two-year price beside a one-time price does not make a plan periodic, but a month or year
    // price does. Keys come in a fixed order, not in that of the JSON: the periodic plan names the
    // year first and still lists the month first.
    struct Case {
        const char* name;
        Json plan;
        bool oneTime;
        std::vector<std::string> keys;
    } cases[] = {
        {"one-time only", onlyOnce, true, {"onetime_price"}},
        {"one-time with two years", onceAndTwoYears, true, {"two_year_price", "onetime_price"}},
        {"periodic in table order", periodic, false, {"month_price", "year_price", "onetime_price"}},
        {"no price", none, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isOneTimePlan(c.plan), c.oneTime);
        EXPECT_EQ(optionKeys(c.plan), c.keys);
        // Filter 1 takes every plan here that is not one-time, including the one without a price,
        // so each plan falls into exactly one of the two filters.
        EXPECT_EQ(inFilter(c.plan, 1), !c.oneTime);
        EXPECT_EQ(inFilter(c.plan, 2), c.oneTime);
    }
    EXPECT_EQ(priceOptions(onlyOnce).front().unit, "");
    EXPECT_EQ(formatPriceWithDecimal(nullptr), "¥0.00");
    EXPECT_EQ(formatPriceWithDecimal(1999), "¥19.99");
    EXPECT_EQ(formatPriceWithDecimal(12345), "¥123.45");
    // Plain cutting would give ¥19.89; a floating-point error just below a whole cent must not
    // cost the buyer's display a cent.
    EXPECT_EQ(formatPriceWithDecimal(1989.9999999999998), "¥19.90");
    // Traffic is cut to whole gigabytes, not rounded: 100.7 stays 100.
    EXPECT_EQ(formatTraffic(100.7), "100 GB");
    EXPECT_EQ(formatTraffic(nullptr), "0 GB");
}

TEST(PlanRulesTest, BenefitTextsInEveryForm)
{
    // Semicolons and line breaks both separate benefits. The ";" followed by a line break leaves
    // an empty piece between them, which is dropped like the blank lines at the end.
    EXPECT_THAT(parseTextFeatures("流媒体解锁;\n不限速\n\n\n"), ElementsAre("流媒体解锁", "不限速"));
    // One array may mix forms. Text and numbers become supported features, and an object without
    // "feature" gives the value of its other key, as "C" and "D" show. A boolean false turns
    // support off; the text "no" does not.
    EXPECT_EQ(
        parseJsonFeatures(R"([{"feature":"A","support":false},"B",{"x":"C"},7,{"y":"D","support":"no"}])"),
        (std::vector<PlanFeature> {{"A", false}, {"B", true}, {"C", true}, {"7", true}, {"D", true}}));
    EXPECT_TRUE(parseJsonFeatures("[{}]").empty());
    EXPECT_TRUE(parseJsonFeatures(R"({"a":1})").empty());

    // Text that parses as a JSON array is "json" even with blanks around it; otherwise a tag makes
    // it "html", and the rest is "text". The type alone does not promise features: "[{}]" is
    // "json" yet yields none, so both are checked.
    struct Case {
        std::string content;
        std::string type;
        bool hasFeatures;
    } cases[] = {
        {"", "text", false},
        {R"( [{"feature":"A"}] )", "json", true},
        {"[not json <b>x</b>", "html", false},
        {"[not json", "text", true},
        {"<p>一</p><p>二</p>", "html", false},
        {"[{}]", "json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(contentType(c.content), c.type);
        EXPECT_EQ(cardFeatures(Json {{"content", c.content}}).has_value(), c.hasFeatures);
    }
    // Tags and the non-breaking space become blanks, neighbouring blanks merge into one and none
    // stay at the ends. The tag in capitals is recognised too.
    EXPECT_EQ(plainTextFromHtml("<p>一</p><p>二&nbsp;三</p><BR/>四"), "一 二 三 四");
    EXPECT_EQ(plainTextFromHtml("[{}]"), "[{}]");
}

TEST(PlanRulesTest, GridAndCouponArithmetic)
{
    // The widths sit on both sides of each step: 1040 gives four columns and 1039 three, and the
    // same goes for 680 and 460. The height changes at the two lower steps and stays at 460 across
    // the upper one.
    struct Grid {
        double width;
        int columns;
        double height;
    } grids[] = {{1040, 4, 460}, {1039, 3, 460}, {680, 3, 460}, {679, 2, 450}, {460, 2, 450}, {459, 1, 440}};
    for (const Grid& g : grids) {
        EXPECT_EQ(gridColumns(g.width), g.columns) << g.width;
        EXPECT_EQ(cardHeight(g.width), g.height) << g.width;
    }
    // Four columns have three gaps of 16 between them: 1040 minus 48 leaves 992, or 248 for each
    // card.
    EXPECT_DOUBLE_EQ(cardWidth(1040), (1040 - 3 * 16) / 4.0);

    // Type 1 takes off whole cents, so 500.9 takes 500 from 3000. It stops at zero, and a negative
    // value takes nothing. Type 2 is a percentage. A type given as text, or no coupon, leaves the
    // price alone. The last row takes 1% off the largest 64-bit number: multiplying by 99 first
    // would overflow, and a double could not hold all digits of the result.
    struct Coupon {
        Json price;
        Json coupon;
        std::int64_t expected;
    } coupons[] = {
        {3000, {{"type", 1}, {"value", 5000}}, 0},
        {3000, {{"type", 1}, {"value", -50}}, 3000},
        {3000, {{"type", 1.0}, {"value", 500.9}}, 2500},
        {1989.9999999999998, {{"type", 1}, {"value", 990}}, 1000}, // a real price rounds to the cent
        {1989.9999999999998, {{"type", 2}, {"value", 50}}, 995},
        {1010, {{"type", 2}, {"value", 15}}, 859}, // 858.5 rounds away from zero
        {999, {{"type", 2}, {"value", 15}}, 849}, // 849.15
        {1000, {{"type", 2}, {"value", 0}}, 1000},
        {1000, {{"type", 2}, {"value", 150}}, -500}, // no limit for percentages
        {1000, {{"type", "1"}, {"value", 10}}, 1000},
        {1000, nullptr, 1000},
        {std::numeric_limits<std::int64_t>::max(), {{"type", 2}, {"value", 1}}, 9131138316486228049LL},
    };
    for (const Coupon& c : coupons)
        EXPECT_EQ(discountedPrice(c.price, c.coupon), c.expected) << c.coupon.dump();
}

class PlansControllerTest : public ScreenFixture { };

TEST_F(PlansControllerTest, LoadsDefaultsAndReloadsOnlyWhenTurningToThePage)
{
    fake_.data().plans = Json::array({
        {{"id", 1}, {"name", "月卡"}, {"transfer_enable", 100}, {"month_price", 1000}, {"year_price", 9000},
            {"content", "A;B;C;D;E"}},
        {{"id", 2}, {"name", "永久"}, {"onetime_price", 9900}, {"content", "[{}]"}},
        {{"id", 3}, {"name", "空"}},
    });
    PlansController plans(services());
    plans.start();
    ASSERT_TRUE(until([&] { return !plans.loading(); }));
    QVariantList cards = plans.cards();
    ASSERT_EQ(cards.size(), 3);
    const QVariantMap first = cards[0].toMap();
    EXPECT_EQ(first["options"].toList().size(), 2);
    // Nothing was selected yet, so the card shows the first option in table order, the month at
    // 1000 cents.
    EXPECT_EQ(first["priceText"].toString(), QStringLiteral("¥10.00"));
    EXPECT_EQ(first["unit"].toString(), QStringLiteral("/月"));
    // The content holds five benefits: the card shows two and the line below counts the other
    // three.
    EXPECT_EQ(first["features"].toList().size(), 2);
    EXPECT_EQ(first["moreLine"].toString(), QStringLiteral("+3 项，点下方查看完整权益"));
    EXPECT_TRUE(first["selected"].toBool());
    const QVariantMap second = cards[1].toMap();
    // With a one-time price alone there is no period to choose between, so the card lists no
    // options.
    EXPECT_TRUE(second["options"].toList().isEmpty());
    // The content is valid JSON without a single feature, so the raw text is shown instead.
    EXPECT_EQ(second["previewText"].toString(), QStringLiteral("[{}]"));
    EXPECT_EQ(plans.detail(1)["features"].toList().size(), 0);
    EXPECT_FALSE(cards[2].toMap()["hasPrice"].toBool());
    // Without a price there is nothing to buy, and callers get null instead of a sheet.
    EXPECT_EQ(plans.purchaseSheet(2), nullptr);

    plans.setFilterIndex(2);
    ASSERT_EQ(plans.cards().size(), 1);
    // The index counts loaded plans, not visible cards: the filter now shows just the one-time
    // plan, yet 0 still means the monthly one.
    plans.selectOption(0, QStringLiteral("year_price"));
    EXPECT_EQ(plans.selectedKey(0), "year_price");

    // Staying on the page loads nothing; turning to it again reloads and resets the periods.
    plans.setCurrentPageIsPlans(true);
    ASSERT_TRUE(until([&] { return !plans.loading(); }));
    // Counted after the first turn, so the check below does not depend on how many loads came
    // before it.
    const std::size_t afterFirstTurn = requestsTo("/user/plan/fetch");
    plans.setCurrentPageIsPlans(true);
    EXPECT_FALSE(plans.loading());
    plans.setCurrentPageIsPlans(false);
    plans.setCurrentPageIsPlans(true);
    ASSERT_TRUE(until([&] { return !plans.loading(); }));
    EXPECT_EQ(requestsTo("/user/plan/fetch"), afterFirstTurn + 1);
    EXPECT_EQ(plans.selectedKey(0), "month_price");
    // The reload resets the selected periods but keeps the filter.
    EXPECT_EQ(plans.filterIndex(), 2);
}

TEST_F(PlansControllerTest, AFailedLoadShowsTheErrorAndRetryLoadsAgain)
{
    scriptJson("/user/plan/fetch", 500, {{"message", "维护中"}});
    PlansController plans(services());
    plans.start();
    ASSERT_TRUE(until([&] { return !plans.loading(); }));
    EXPECT_EQ(plans.errorText(), QStringLiteral("维护中"));
    EXPECT_TRUE(plans.cards().isEmpty());

    // Drops the scripted failure, so the retry gets the fake's own plans.
    fake_.clearScripts();
    plans.loadPlans();
    ASSERT_TRUE(until([&] { return !plans.loading(); }));
    EXPECT_FALSE(plans.hasError());
    EXPECT_FALSE(plans.cards().isEmpty());

    base_.clear();
    plans.loadPlans();
    ASSERT_TRUE(until([&] { return !plans.loading(); }));
    // With no address there is no answer whose message could be shown, so the text is the fixed
    // prefix followed by the exception.
    EXPECT_EQ(plans.errorText(), QStringLiteral("加载失败: Exception: API 基础地址未配置"));
}

} // namespace
} // namespace quenzit::test
