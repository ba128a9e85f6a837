// A large kernel configuration as the kernel parses a profile: `proxyCount` proxies of about eight
// keys with one nested mapping, 100 groups of 20 members, three rules a proxy ending in MATCH, 200
// hosts, DNS and an HTTP proxy provider. Header only: each benchmark program compiles it in.
#pragma once

#include "common/json/json_reader.h"

#include <string>

namespace quenzit::bench {

inline Json largeKernelConfig(int proxyCount)
{
    Json proxies = Json::array();
    for (int i = 0; i < proxyCount; ++i) {
        proxies.push_back({{"name", "node " + std::to_string(i)}, {"type", "vmess"},
            {"server", "s" + std::to_string(i) + ".example.com"}, {"port", 10000 + i},
            {"uuid", "b831381d-6324-4d53-ad4f-8cda48b30811"}, {"alterId", 0}, {"cipher", "auto"},
            {"udp", true}, {"ws-opts", {{"path", "/ray"}, {"headers", {{"Host", "cdn.example.com"}}}}}});
    }
    Json groups = Json::array();
    for (int g = 0; g < 100; ++g) {
        Json members = Json::array();
        for (int i = 0; i < 20; ++i)
            members.push_back("node " + std::to_string(g * 100 + i));
        groups.push_back({{"name", "group " + std::to_string(g)}, {"type", g % 2 ? "url-test" : "select"},
            {"proxies", members}, {"url", "https://www.gstatic.com/generate_204"}, {"interval", 300}});
    }
    Json rules = Json::array();
    for (int i = 0; i < proxyCount * 3 - 1; ++i)
        rules.push_back(
            "DOMAIN-SUFFIX,site" + std::to_string(i) + ".example,group " + std::to_string(i % 100));
    rules.push_back("MATCH,group 0");
    Json hosts = Json::object();
    for (int i = 0; i < 200; ++i)
        hosts["*.host" + std::to_string(i) + ".lan"]
            = "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250);
    return {{"mixed-port", 7890}, {"proxies", proxies}, {"proxy-groups", groups}, {"rules", rules},
        {"hosts", hosts},
        {"dns",
            {{"enable", true}, {"nameserver", {"https://doh.pub/dns-query"}},
                {"fake-ip-filter", {"*.lan", "+.local"}}}},
        {"proxy-providers", {{"air", {{"type", "http"}, {"url", "https://sub.example/air"}}}}}};
}

} // namespace quenzit::bench
