#pragma once

#include "common/json/json_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

// The traffic quota of a subscription: bytes used up and down, bytes allowed, and the expiry time in
// seconds since 1970-01-01 UTC (0 when the subscription does not expire).
struct SubscriptionInfo {
    std::int64_t upload = 0;
    std::int64_t download = 0;
    std::int64_t total = 0;
    std::int64_t expire = 0;

    bool operator==(const SubscriptionInfo&) const = default;

    // Reads the value of a "subscription-userinfo" header ("upload=1; download=2; total=3;
    // expire=4"). No header gives four zeros; a part that is not a key=value pair is skipped. A
    // value is an integer (decimal, or hexadecimal after 0x) or a decimal number whose value is
    // whole ("1.0738518196224E+14"); any other (a fraction, a value beyond 64 bits) counts as 0.
    static SubscriptionInfo formHString(std::optional<std::string_view> header);

    // Keys "upload", "download", "total", "expire"; a missing one reads as 0.
    static SubscriptionInfo fromJson(const Json& json, const std::string& path = {});
};

// Reads the quota the kernel reports for a provider ("Upload", "Download", "Total", "Expire");
// absent or null gives nothing. The kernel writes numbers, so one written with an exponent is read
// like any other: a fraction is truncated toward zero; a value beyond 64 bits or one that is not a
// number raises.
std::optional<SubscriptionInfo> subscriptionInfoFormCore(const Json& map);

Json toJson(const SubscriptionInfo& info);

} // namespace quenzit
