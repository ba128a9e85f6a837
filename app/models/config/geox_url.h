#pragma once

#include <string>

#include "common/json/json_reader.h"

namespace quenzit {

// Where the kernel downloads its geo data from: the latest release of one public geo-rules
// repository.
struct GeoXUrl {
    std::string mmdb = "https://github.com/MetaCubeX/meta-rules-dat/releases/download/latest/geoip.metadb";
    std::string asn
        = "https://github.com/MetaCubeX/meta-rules-dat/releases/download/latest/GeoLite2-ASN.mmdb";
    std::string geoip = "https://github.com/MetaCubeX/meta-rules-dat/releases/download/latest/geoip.dat";
    std::string geosite = "https://github.com/MetaCubeX/meta-rules-dat/releases/download/latest/geosite.dat";

    bool operator==(const GeoXUrl&) const = default;

    // Strict: a member of the wrong kind raises JsonReadError.
    static GeoXUrl fromJson(const Json& json, const std::string& path = {});
    // Tolerant: null or any fault gives the default addresses whole.
    static GeoXUrl safeFormJson(const Json& json);
};

Json toJson(const GeoXUrl& geoXUrl);

} // namespace quenzit
