#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

// What the quota line of a subscription shows: the share used (upload plus download over total;
// above 1 when over quota, which a bar shows as full) and the text
// "<used> / <total> · <expiry>", with traffic texts such as "1.5GB" and the local date
// "yyyy-MM-dd" of the expiry (seconds since the epoch), or `noExpiryText` when it is 0.
struct SubscriptionUsage {
    double progress = 0;
    std::string line;

    bool operator==(const SubscriptionUsage&) const = default;
};

// Nothing when the total is 0 or below: a subscription without a quota shows no line.
std::optional<SubscriptionUsage> subscriptionUsage(std::int64_t upload, std::int64_t download,
    std::int64_t total, std::int64_t expire, std::string_view noExpiryText);

} // namespace quenzit
