/*
 * Converts the fallback-resolver conditions between FallbackFilter and JSON with the kernel's
 * keys, on behalf of the DNS section.
 */
#include "models/config/fallback_filter.h"

namespace quenzit {

FallbackFilter FallbackFilter::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    // Missing keys take their values from this default record, so a filter that stores only
    // "geoip" still gets the default address range and domains.
    const FallbackFilter defaults;
    FallbackFilter filter;
    filter.geoip = reader.boolean("geoip", defaults.geoip);
    filter.geoipCode = reader.text("geoip-code", defaults.geoipCode);
    filter.geosite = reader.textList("geosite", defaults.geosite);
    filter.ipcidr = reader.textList("ipcidr", defaults.ipcidr);
    filter.domain = reader.textList("domain", defaults.domain);
    return filter;
}

Json toJson(const FallbackFilter& filter)
{
    Json json = Json::object();
    json["geoip"] = filter.geoip;
    json["geoip-code"] = filter.geoipCode;
    json["geosite"] = filter.geosite;
    json["ipcidr"] = filter.ipcidr;
    json["domain"] = filter.domain;
    return json;
}

} // namespace quenzit
