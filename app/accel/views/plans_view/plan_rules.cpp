/*
 * Turns a plan's raw JSON into what the plan page shows: its price options, filter group, feature
 * lines, grid measures and discounted price. The functions keep no state between calls apart from
 * constant tables and compiled patterns. Plan text flows from contentOf through contentType, which
 * picks the parser, to cardFeatures, which returns either a non-empty list or nothing. Missing or
 * null members are tolerated throughout, and the coupon arithmetic is done in whole cents.
 */
#include "accel/views/plans_view/plan_rules.h"

#include "accel/views/common/account_text.h"

#include <QRegularExpression>
#include <QString>

#include <array>
#include <limits>

namespace quenzit::plan_rules {

namespace {

struct PlanPeriodRow {
    const char* key;
    const char* label;
    const char* unit;
};

// The row order is the order in which priceOptions lists a plan's periods, and each key must match
// the plan's member name exactly.
constexpr std::array<PlanPeriodRow, 7> kPlanPeriods {{
    {"month_price", "月付", "/月"},
    {"quarter_price", "季付", "/季"},
    {"half_year_price", "半年付", "/半年"},
    {"year_price", "年付", "/年"},
    {"two_year_price", "两年付", "/2年"},
    {"three_year_price", "三年付", "/3年"},
    {"onetime_price", "永久", ""},
}};

// Wide enough for a price times a percentage, so the coupon arithmetic never overflows.
__extension__ typedef __int128 PlanWideCents;

bool planHasPrice(const Json& plan, const char* key)
{
    // Only an absent or null member means "no price"; a price of 0 counts as offered.
    return plan.is_object() && plan.contains(key) && !plan[key].is_null();
}

QString planQText(std::string_view text)
{
    // The size is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::vector<PriceOption> priceOptions(const Json& plan)
{
    std::vector<PriceOption> options;
    for (const PlanPeriodRow& row : kPlanPeriods) {
        // The price is kept as raw JSON, so formatting and coupon arithmetic each read the
        // original value.
        if (planHasPrice(plan, row.key))
            options.push_back({row.key, row.label, row.unit, plan[row.key]});
    }
    return options;
}

// True when a one-time price stands without a monthly, quarterly, half-yearly or yearly one. A
// plan with both "onetime_price" and "month_price" is therefore recurring.
bool isOneTimePlan(const Json& plan)
{
    return planHasPrice(plan, "onetime_price") && !planHasPrice(plan, "month_price")
        && !planHasPrice(plan, "quarter_price") && !planHasPrice(plan, "half_year_price")
        && !planHasPrice(plan, "year_price");
}

bool inFilter(const Json& plan, int filterIndex)
{
    // Filter 1 is the exact complement of filter 2, so a plan with no price at all appears under
    // 1. Any other index lets every plan through.
    if (filterIndex == 1)
        return !isOneTimePlan(plan);
    if (filterIndex == 2)
        return isOneTimePlan(plan);
    return true;
}

std::string formatPriceWithDecimal(const Json& value)
{
    return account_text::moneyText(value);
}

std::string formatTraffic(const Json& value)
{
    if (value.is_null())
        return "0 GB";
    // The number is printed as received, with no unit conversion: 100 gives "100 GB".
    return std::to_string(account_text::readNumber(value)) + " GB";
}

std::string contentType(std::string_view content)
{
    if (content.empty())
        return "text";
    const QString trimmed = planQText(content).trimmed();
    if (trimmed.startsWith(QLatin1Char('['))) {
        // The bracket alone is not enough, since plain text may begin with one: "[VIP] fast" does
        // not parse and goes on to the tag test. Passing false makes the parser return a discarded
        // value instead of throwing.
        if (!Json::parse(trimmed.toStdString(), nullptr, false).is_discarded())
            return "json";
    }
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    return trimmed.contains(tag) ? "html" : "text";
}

std::vector<std::string> parseTextFeatures(std::string_view text)
{
    static const QRegularExpression separators(QStringLiteral("[;\n]"));
    std::vector<std::string> features;
    for (const QString& piece : planQText(text).split(separators)) {
        const QString trimmed = piece.trimmed();
        // Blank pieces are dropped, so "A; B;;" gives just "A" and "B".
        if (!trimmed.isEmpty())
            features.push_back(trimmed.toStdString());
    }
    return features;
}

std::vector<PlanFeature> parseJsonFeatures(std::string_view text)
{
    const Json parsed = Json::parse(planQText(text).trimmed().toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return {};
    std::vector<PlanFeature> features;
    for (const Json& element : parsed) {
        if (element.is_object()) {
            if (element.empty())
                return {}; // no first value: the whole list is unusable
            // A non-null "feature" member wins; otherwise the first value in the object's
            // iteration order is taken, whatever its key.
            const Json& feature = element.contains("feature") && !element["feature"].is_null()
                ? element["feature"]
                : element.begin().value();
            const std::string featureText = account_text::textForm(feature);
            if (!featureText.empty()) {
                const Json support = element.contains("support") ? element["support"] : Json();
                // Only a boolean false marks a feature as unsupported; a missing or non-boolean
                // "support" counts as true.
                features.push_back({featureText, support.is_boolean() ? support.get<bool>() : true});
                continue;
            }
        }
        // Reached by elements that are no objects, such as plain strings, and by objects whose
        // feature text came out empty; the latter are shown as the text form of the whole object.
        const std::string own = account_text::textForm(element);
        if (!own.empty())
            features.push_back({own, true});
    }
    return features;
}

std::string contentOf(const Json& plan)
{
    if (!plan.is_object() || !plan.contains("content"))
        return {};
    return account_text::textForm(plan["content"]);
}

// An empty optional tells the caller there is no list to draw. That covers missing content, HTML
// content, and JSON or text that yields no features, so a returned list always has at least one
// entry.
std::optional<std::vector<PlanFeature>> cardFeatures(const Json& plan)
{
    const std::string content = contentOf(plan);
    if (content.empty())
        return std::nullopt;
    const std::string type = contentType(content);
    if (type == "json") {
        auto features = parseJsonFeatures(content);
        if (!features.empty())
            return features;
    } else if (type == "text") {
        std::vector<PlanFeature> features;
        for (auto& line : parseTextFeatures(content))
            features.push_back({std::move(line), true});
        if (!features.empty())
            return features;
    }
    return std::nullopt;
}

std::string plainTextFromHtml(std::string_view html)
{
    static const QRegularExpression lineBreak(
        QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString text = planQText(html);
    text.replace(lineBreak, QStringLiteral("\n"));
    text.replace(QStringLiteral("</p>"), QStringLiteral("\n"), Qt::CaseInsensitive);
    // The break and paragraph replacements have to run before this line, which would otherwise
    // match those tags too. A space is put in place of a tag so that words on either side of it do
    // not run together.
    text.replace(tag, QStringLiteral(" "));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(space, QStringLiteral(" "));
    return text.trimmed().toStdString();
}

int gridColumns(double width)
{
    if (width >= 1040)
        return 4;
    if (width >= 680)
        return 3;
    if (width >= 460)
        return 2;
    return 1;
}

double cardWidth(double width)
{
    const int columns = gridColumns(width);
    // The gaps lie only between cards, one fewer than the columns: at width 1040 there are 4
    // columns, so 3 spacings come off before dividing by 4.
    return (width - (columns - 1) * kGridSpacing) / columns;
}

double cardHeight(double width)
{
    // These steps use the same widths as gridColumns, 460 and 680, so height and column count
    // change together; the four-column layout keeps the three-column height.
    if (width >= 680)
        return 460;
    if (width >= 460)
        return 450;
    return 440;
}

// Returns the price in cents after the coupon. A coupon that is no object, has a non-numeric type
// or has a type other than 1 and 2 leaves the price unchanged.
std::int64_t discountedPrice(const Json& price, const Json& coupon)
{
    const std::int64_t p = account_text::readCents(price);
    if (!coupon.is_object())
        return p;
    const Json type = coupon.contains("type") ? coupon["type"] : Json();
    const std::int64_t v = account_text::readMember(coupon, "value");
    if (!account_text::isNumber(type))
        return p;
    const std::int64_t kind = account_text::readNumber(type);
    if (kind == 1) {
        // Type 1 takes a fixed number of cents off: 1000 with value 300 gives 700, and with value
        // 1500 it stops at 0. The check against p keeps a negative value from raising the price.
        const PlanWideCents rest = static_cast<PlanWideCents>(p) - v;
        if (rest < 0)
            return 0;
        return rest > p ? p : static_cast<std::int64_t>(rest);
    }
    if (kind == 2) {
        // Type 2 takes a percentage off and rounds to the nearest cent, halves away from zero. For
        // 995 with value 10, scaled is 89550, whole is 895 and rest is 50; twice 50 reaches 100,
        // so the result is 896.
        const PlanWideCents scaled = static_cast<PlanWideCents>(p) * (100 - static_cast<PlanWideCents>(v));
        PlanWideCents whole = scaled / 100;
        const PlanWideCents rest = scaled % 100;
        if (rest * 2 >= 100)
            ++whole;
        else if (rest * 2 <= -100)
            --whole;
        constexpr PlanWideCents top = std::numeric_limits<std::int64_t>::max();
        constexpr PlanWideCents bottom = std::numeric_limits<std::int64_t>::min();
        // The wide result is clamped before narrowing, because a negative percentage can push it
        // past the 64-bit range.
        return static_cast<std::int64_t>(whole > top ? top : (whole < bottom ? bottom : whole));
    }
    return p;
}

} // namespace quenzit::plan_rules
