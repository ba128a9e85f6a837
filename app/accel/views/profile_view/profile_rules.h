#pragma once

#include "common/json/json_reader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quenzit {

// The user centre's value texts and colour decisions over the subscription record.
namespace profile_rules {

inline constexpr const char* kDanger = "#FFEF4444";

// The expiry of a subscription record: without an expiry (null or 0) "无套餐" when it has no plan
// id either (which is what panels send for an account that never bought a plan) and "永久" when it
// has one; else the local "yyyy-MM-dd".
std::string expiryText(const Json& record);
// Whole days from now to the expiry, cut toward zero; none without an expiry.
std::optional<std::int64_t> daysUntilExpiry(const Json& expiredAt, std::int64_t nowMilliseconds);
// Red when the days are known and 6 or fewer (a passed expiry included).
bool expiryBadgeRed(std::optional<std::int64_t> days);
// The badge of a subscription record: expiryBadgeRed of its days until expiry.
bool expiryRed(const Json& record, std::int64_t nowMilliseconds);
// Used over total, 0 for a total of 0; the bar shows it limited to 0..1.
double usageRatio(std::int64_t used, std::int64_t total);
bool usageBarRed(double ratio);
// "未订阅" without a plan id; else the plan's name or "未知套餐".
std::string planLine(const Json& record);
// "已用流量将在N日后重置"; none while "reset_day" is null or absent.
std::optional<std::string> resetLine(const Json& record);
// A member that is no integer counts as absent (null).
Json integerMember(const Json& record, const char* key);

} // namespace profile_rules
} // namespace quenzit
