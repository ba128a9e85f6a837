/*
 * Turns the JSON answers of IP-information services into one IpInfo record, whatever key names the
 * service uses. The four public parsers differ only in the two keys they pass to read, which
 * fetches both texts through textAt. A failure in either one leaves as an IpInfoFormatError, so no
 * half-filled record is returned.
 */
#include "models/network/ip_info.h"

#include "models/record/record_text.h"

#include <ostream>

namespace quenzit {

namespace {

std::string textAt(const Json& json, const char* key)
{
    if (!json.is_object())
        throw IpInfoFormatError();
    const auto found = json.find(key);
    // A missing key and a value of another type, such as null or a number, fail alike; an empty
    // string passes.
    if (found == json.end() || !found->is_string())
        throw IpInfoFormatError();
    return found->get<std::string>();
}

IpInfo read(const Json& json, const char* ipKey, const char* countryKey)
{
    return IpInfo {.ip = textAt(json, ipKey), .countryCode = textAt(json, countryKey)};
}

} // namespace

IpInfoFormatError::IpInfoFormatError()
    : std::runtime_error("invalid json")
{ }

IpInfo IpInfo::fromIpCountryCodeJson(const Json& json)
{
    return read(json, "ip", "country_code");
}

IpInfo IpInfo::fromIpCcJson(const Json& json)
{
    return read(json, "ip", "cc");
}

IpInfo IpInfo::fromQueryCountryCodeJson(const Json& json)
{
    return read(json, "query", "countryCode");
}

IpInfo IpInfo::fromIpCountryJson(const Json& json)
{
    return read(json, "ip", "country");
}

std::string toString(const IpInfo& info)
{
    using namespace record_text;
    return recordText("IpInfo", field("ip", info.ip), field("countryCode", info.countryCode));
}

std::ostream& operator<<(std::ostream& out, const IpInfo& info)
{
    return out << toString(info);
}

} // namespace quenzit
