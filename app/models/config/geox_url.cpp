/*
 * Converts the geo-data download addresses to and from JSON, with a strict reader and a tolerant
 * one built on it.
 */
#include "models/config/geox_url.h"

namespace quenzit {

GeoXUrl GeoXUrl::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    const GeoXUrl defaults;
    GeoXUrl urls;
    urls.mmdb = reader.text("mmdb", defaults.mmdb);
    urls.asn = reader.text("asn", defaults.asn);
    urls.geoip = reader.text("geoip", defaults.geoip);
    urls.geosite = reader.text("geosite", defaults.geosite);
    return urls;
}

GeoXUrl GeoXUrl::safeFormJson(const Json& json)
{
    if (json.is_null())
        return GeoXUrl {};
    try {
        // The fallback is all or nothing: if "geosite" is faulty, a custom "mmdb" address read
        // before it is dropped as well.
        return fromJson(json);
    } catch (const JsonReadError&) {
        return GeoXUrl {};
    }
}

Json toJson(const GeoXUrl& geoXUrl)
{
    Json json = Json::object();
    json["mmdb"] = geoXUrl.mmdb;
    json["asn"] = geoXUrl.asn;
    json["geoip"] = geoXUrl.geoip;
    json["geosite"] = geoXUrl.geosite;
    return json;
}

} // namespace quenzit
