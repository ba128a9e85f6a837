/*
 * Turns a subscription's raw counters and expiry time into the share used and one finished line of
 * text, or nothing without a quota.
 */
#include "common/view/subscription_usage.h"

#include "common/text/number_utils.h"
#include "common/time/date_time_utils.h"

#include <QDateTime>

namespace quenzit {

std::optional<SubscriptionUsage> subscriptionUsage(std::int64_t upload, std::int64_t download,
    std::int64_t total, std::int64_t expire, std::string_view noExpiryText)
{
    if (total <= 0)
        return std::nullopt;
    // Both counters become doubles before the sum, so two huge ones cannot overflow 64 bits.
    const double used = static_cast<double>(upload) + static_cast<double>(download);
    // Beyond this a date has no calendar form (and the milliseconds would overflow).
    constexpr std::int64_t kLatestSeconds = std::int64_t {1} << 40;
    std::string expiry(noExpiryText);
    // Only 0 means no expiry; a time out of range shows a dash.
    if (expire != 0) {
        expiry = expire > -kLatestSeconds && expire < kLatestSeconds
            ? show(QDateTime::fromMSecsSinceEpoch(expire * 1000, Qt::LocalTime))
            : std::string("-");
    }
    return SubscriptionUsage {
        used / static_cast<double>(total),
        traffic(used).show() + " / " + traffic(static_cast<double>(total)).show() + " \u00b7 " + expiry,
    };
}

} // namespace quenzit
