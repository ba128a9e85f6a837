/*
 * Turns the subscription record into display texts and colour decisions, without any state of its
 * own. Integer members are read through integerMember, which reduces a non-object record, a
 * missing key and a wrong type to null, so the callers test for null alone. The current time is a
 * parameter, which lets a test fix it.
 */
#include "accel/views/profile_view/profile_rules.h"

#include "accel/views/common/account_text.h"

#include <algorithm>
#include <limits>

namespace quenzit::profile_rules {

namespace {

bool profileValueAbsent(const Json& value)
{
    // Zero counts as absent, so an expiry of 0 means none and not the year 1970.
    return !account_text::isNumber(value) || account_text::readNumber(value) == 0;
}

} // namespace

Json integerMember(const Json& record, const char* key)
{
    if (!record.is_object() || !record.contains(key) || !account_text::isNumber(record[key]))
        return nullptr;
    return record[key];
}

std::string expiryText(const Json& record)
{
    const Json expiredAt = integerMember(record, "expired_at");
    if (profileValueAbsent(expiredAt))
        return integerMember(record, "plan_id").is_null() ? "无套餐" : "永久";
    return account_text::dateText(expiredAt, "yyyy-MM-dd");
}

std::optional<std::int64_t> daysUntilExpiry(const Json& expiredAt, std::int64_t nowMilliseconds)
{
    if (profileValueAbsent(expiredAt))
        return std::nullopt;
    const std::int64_t expiry = account_text::readNumber(expiredAt);
    // Seconds far beyond any calendar would overflow as milliseconds; such an expiry is far away.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 2000;
    // The limit is about 4.6e15 seconds. Times 1000 that is half the 64-bit range, which leaves
    // room for the subtraction below.
    const std::int64_t expiryMs = std::clamp(expiry, -limit, limit) * 1000;
    constexpr std::int64_t day = 86'400'000;
    // Division cuts toward zero: 6 days 23 hours left gives 6, and an expiry 5 hours ago gives 0,
    // not -1.
    return (expiryMs - nowMilliseconds) / day;
}

bool expiryBadgeRed(std::optional<std::int64_t> days)
{
    return days.has_value() && *days <= 6;
}

bool expiryRed(const Json& record, std::int64_t nowMilliseconds)
{
    return expiryBadgeRed(daysUntilExpiry(integerMember(record, "expired_at"), nowMilliseconds));
}

double usageRatio(std::int64_t used, std::int64_t total)
{
    // A zero or negative total gives 0 instead of a division by zero or a negative ratio.
    return total > 0 ? static_cast<double>(used) / static_cast<double>(total) : 0.0;
}

bool usageBarRed(double ratio)
{
    // The limit itself is not red: 90 of 100 stays normal, 91 turns red.
    return ratio > 0.9;
}

std::string planLine(const Json& record)
{
    if (integerMember(record, "plan_id").is_null())
        return "未订阅";
    // record is known to be an object here, since integerMember returns null for anything else.
    if (record.contains("plan") && record["plan"].is_object()) {
        const Json& plan = record["plan"];
        if (plan.contains("name") && plan["name"].is_string())
            return plan["name"].get<std::string>();
    }
    return "未知套餐";
}

std::optional<std::string> resetLine(const Json& record)
{
    const Json day = integerMember(record, "reset_day");
    if (day.is_null())
        return std::nullopt;
    return "已用流量将在" + std::to_string(account_text::readNumber(day)) + "日后重置";
}

} // namespace quenzit::profile_rules
