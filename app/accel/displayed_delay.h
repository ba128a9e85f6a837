#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quenzit {

// The latency a proxy card shows for a measured delay: unchanged unless both remote settings are
// present and the delay exceeds the threshold; then scaled by the percentage (halves away from
// zero), and when that falls below the threshold, the threshold plus a stable per-proxy offset
// of -5 to +5 ms. Null, failed (negative) and testing (0) values pass unchanged.
std::optional<std::int64_t> displayedDelay(std::optional<std::int64_t> measured, std::string_view proxyName,
    std::string_view testUrl, std::optional<int> reductionPct, std::optional<std::int64_t> thresholdMs);

} // namespace quenzit
