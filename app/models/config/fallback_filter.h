#pragma once

#include <string>
#include <vector>

#include "common/json/json_reader.h"

namespace quenzit {

// When the kernel's fallback resolvers are consulted.
struct FallbackFilter {
    bool geoip = true;
    std::string geoipCode = "CN";
    std::vector<std::string> geosite;
    std::vector<std::string> ipcidr {"240.0.0.0/4"};
    std::vector<std::string> domain {"+.google.com", "+.facebook.com", "+.youtube.com"};

    bool operator==(const FallbackFilter&) const = default;

    // Strict; its faults surface through the DNS section that holds it.
    static FallbackFilter fromJson(const Json& json, const std::string& path = {});
};

Json toJson(const FallbackFilter& filter);

} // namespace quenzit
