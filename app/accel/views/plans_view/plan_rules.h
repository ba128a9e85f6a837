#pragma once

#include "common/json/json_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit::plan_rules {

// One billing period a plan is sold for.
struct PriceOption {
    std::string key; // also the order's "period"
    std::string label; // "月付", …
    std::string unit; // "/月", …, empty for the one-time price
    Json price; // cents as received
};

struct PlanFeature {
    std::string text;
    bool support = true;
    bool operator==(const PlanFeature&) const = default;
};

// The options of every price key that is present and not null, in the fixed period order.
std::vector<PriceOption> priceOptions(const Json& plan);
// A one-time price and none of the monthly, quarterly, half-yearly or yearly ones.
bool isOneTimePlan(const Json& plan);
// Filter tab 0 all, 1 periodic, 2 one-time.
bool inFilter(const Json& plan, int filterIndex);

// "¥0.00" for none; else the cents as money, a price sent as a real read by
// account_text::readCents.
std::string formatPriceWithDecimal(const Json& value);
// "0 GB" for none; else the value cut to an integer and " GB".
std::string formatTraffic(const Json& value);

// "json", "html" or "text".
std::string contentType(std::string_view content);
std::vector<std::string> parseTextFeatures(std::string_view text);
std::vector<PlanFeature> parseJsonFeatures(std::string_view text);
// The card's benefit list, or none (HTML, empty content, nothing parsed).
std::optional<std::vector<PlanFeature>> cardFeatures(const Json& plan);
std::string plainTextFromHtml(std::string_view html);
// The text form of "content": a text as it stands, none empty, anything else its JSON.
std::string contentOf(const Json& plan);

// The card grid: columns by available width, card width and fixed card height.
inline constexpr double kGridSpacing = 16;
int gridColumns(double width);
double cardWidth(double width);
double cardHeight(double width);

// The purchase sheet's final price in cents: type 1 an amount off (floored at 0, at most the
// price), type 2 a percentage off rounded half away from zero in integers; otherwise the price.
// A price sent as a real is read by account_text::readCents first.
std::int64_t discountedPrice(const Json& price, const Json& coupon);

} // namespace quenzit::plan_rules
