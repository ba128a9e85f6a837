#pragma once

#include "models/kernel/proxy.h"
#include "models/profile/clash_config.h"
#include "models/profile/proxy_group.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// The names one profile's custom override editor checks the user's picks against.
struct CustomOverwriteDate {
    std::vector<Proxy> proxies;
    std::vector<ProxyGroup> proxyGroups; // the profile's custom groups
    std::set<std::string> proxyProviders;
    std::vector<std::string> ruleTargets; // each name once, in the order they were gathered
    std::set<std::string> subRules;

    // Lists compare in order, the name collections as sets.
    friend bool operator==(const CustomOverwriteDate& a, const CustomOverwriteDate& b);

    // Gathers the names from the profile's configuration picture (none when it failed to load)
    // and its custom groups. The targets are DIRECT and REJECT, then every proxy, then every
    // custom group; the profile's own groups are not among them.
    static CustomOverwriteDate build(
        const std::optional<ClashConfig>& picture, std::vector<ProxyGroup> customGroups);

    bool isValidRuleTarget(std::string_view name) const;
    bool isValidProxyProvider(std::string_view name) const;
    // Every name is a known provider (an empty list is valid).
    bool areValidProxyProviders(const std::vector<std::string>& names) const;
    // Every name is a valid target (an empty list is valid).
    bool areValidMembers(const std::vector<std::string>& names) const;
    // Its members and providers, none counting as an empty list, are all valid.
    bool isValidGroup(const ProxyGroup& group) const;
};

} // namespace quenzit
