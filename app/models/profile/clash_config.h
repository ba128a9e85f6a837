#pragma once

#include "common/json/json_reader.h"
#include "common/text/ordered_text_map.h"
#include "models/kernel/proxy.h"
#include "models/profile/proxy_group.h"
#include "models/profile/rule.h"

#include <string>
#include <vector>

namespace quenzit {

// The app's read-only picture of one profile's configuration as the kernel parsed it.
struct ClashConfig {
    std::vector<ProxyGroup> proxyGroups;
    std::vector<Rule> rules;
    std::vector<Proxy> proxies;
    std::vector<std::string> proxyProviders; // section keys, in the configuration's order
    std::vector<std::string> ruleProviders;
    std::vector<std::string> subRules;
    OrderedTextMap proxyTypeMap; // proxy or group name to its type; filled by the profile's holder

    bool operator==(const ClashConfig&) const = default;

    // Reads "proxy-groups", "rules" (rule texts, each given a new id), "proxies", the keys of
    // "proxy-providers", "rule-providers" and "sub-rules", and "proxyTypeMap"; ignores the rest.
    // One bad entry fails the whole read.
    static ClashConfig fromJson(const Json& json, const std::string& path = {});
};

// The seven keys; rules as rule records, not as rule texts.
Json toJson(const ClashConfig& config);

} // namespace quenzit
