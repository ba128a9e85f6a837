#pragma once

#include <iosfwd>
#include <string>

#include "common/json/json_reader.h"
#include "enum/kernel_enums.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// The details of one connection, with the kernel's own keys. Missing texts read as empty.
struct Metadata {
    std::int64_t uid = 0;
    std::string network;
    std::string sourceIP;
    std::string sourcePort; // ports are texts, as the kernel sends them
    std::string destinationIP;
    std::string destinationPort;
    std::string host;
    std::optional<DnsMode> dnsMode; // read and written as the kernel text
    std::string process;
    std::string processPath;
    std::string remoteDestination;
    std::vector<std::string> sourceGeoIP;
    std::vector<std::string> destinationGeoIP;
    std::string destinationIPASN;
    std::string sourceIPASN;
    std::string specialRules;
    std::string specialProxy;

    bool operator==(const Metadata&) const = default;

    static Metadata fromJson(const Json& json, const std::string& path = {});
};

Json toJson(const Metadata& metadata);

// The printed form for diagnostics: the record's name and every field in declaration order.
std::string toString(const Metadata& metadata);
std::ostream& operator<<(std::ostream& out, const Metadata& metadata);

} // namespace quenzit
