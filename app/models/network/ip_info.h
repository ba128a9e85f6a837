#pragma once

#include <iosfwd>
#include <string>

#include "common/json/json_reader.h"

#include <stdexcept>
#include <string>

namespace quenzit {

// An IP-information answer that lacks the address or the country, or holds them as no text.
class IpInfoFormatError : public std::runtime_error {
public:
    IpInfoFormatError();
};

// The public address of the machine as an IP-information service reports it.
struct IpInfo {
    std::string ip;
    std::string countryCode;

    bool operator==(const IpInfo&) const = default;

    // One parser per answer shape: {"ip", "country_code"}, {"ip", "cc"}, {"query", "countryCode"}
    // and {"ip", "country"}. Each throws IpInfoFormatError ("invalid json").
    static IpInfo fromIpCountryCodeJson(const Json& json);
    static IpInfo fromIpCcJson(const Json& json);
    static IpInfo fromQueryCountryCodeJson(const Json& json);
    static IpInfo fromIpCountryJson(const Json& json);
};

// The printed form for diagnostics: the record's name and every field in declaration order.
std::string toString(const IpInfo& info);
std::ostream& operator<<(std::ostream& out, const IpInfo& info);

} // namespace quenzit
