#pragma once

#include <string>
#include <vector>

#include "common/json/json_reader.h"
#include "common/text/ordered_text_map.h"
#include "enum/kernel_enums.h"
#include "models/config/fallback_filter.h"

namespace quenzit {

// The DNS section of the kernel overrides, with the kernel's keys. The default resolvers are
// public ones; the policy entry for "geosite:cn" and the proxy-server resolver repeat the first
// main resolver.
struct Dns {
    bool enable = true;
    std::string listen = "0.0.0.0:1053";
    bool preferH3 = false;
    bool useHosts = true;
    bool useSystemHosts = true;
    bool respectRules = false;
    bool ipv6 = true;
    std::vector<std::string> defaultNameserver {"223.5.5.5"};
    DnsMode enhancedMode = DnsMode::fakeIp;
    std::string fakeIpRange = "198.18.0.1/16";
    std::vector<std::string> fakeIpFilter {"*.lan", "localhost.ptlogin2.qq.com"};
    OrderedTextMap nameserverPolicy {
        {"www.baidu.com", "114.114.114.114"},
        {"+.internal.example.com", "10.0.0.1"},
        {"geosite:cn", "https://doh.pub/dns-query"},
    };
    std::vector<std::string> nameserver {"https://doh.pub/dns-query", "https://dns.alidns.com/dns-query"};
    std::vector<std::string> fallback {"tls://8.8.4.4", "tls://1.1.1.1"};
    std::vector<std::string> proxyServerNameserver {"https://doh.pub/dns-query"};
    FallbackFilter fallbackFilter;

    bool operator==(const Dns&) const = default;

    // Strict: any fault, also inside "fallback-filter", raises JsonReadError.
    static Dns fromJson(const Json& json, const std::string& path = {});
    // Tolerant: any fault gives the default section whole.
    static Dns safeDnsFromJson(const Json& json);
};

Json toJson(const Dns& dns);

} // namespace quenzit
