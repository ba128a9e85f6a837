#pragma once

// What a profile's custom override entries may point at, and whether each entry still does:
// derived from the profile's parsed configuration and its custom groups; nothing is stored.

#include "models/profile/custom_overwrite_date.h"
#include "providers/clash_config_holder.h"
#include "providers/proxy_groups_holders.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenzit {

// A list of names as a family key: members with equal lists are one member.
struct NameList {
    std::vector<std::string> names;
    bool operator==(const NameList&) const = default;
};
std::size_t qHash(const NameList& list, std::size_t seed);
QString toString(const NameList& list);

// A group as a family key, by its whole value.
std::size_t qHash(const ProxyGroup& group, std::size_t seed);
QString toString(const ProxyGroup& group);

// The names the profile's custom override may use, recomputed only when the configuration's
// proxies, providers or sub-rules or the custom groups change. While the configuration is not
// read yet only DIRECT, REJECT and the custom groups are targets.
extern const ProviderFamily<CustomOverwriteDate, std::int64_t> customOverwriteDateProvider;

// Each check tells its listeners only when its answer changes.
using NameCheckKey = std::pair<std::int64_t, std::optional<std::string>>;
using NameListCheckKey = std::pair<std::int64_t, NameList>;
using GroupCheckKey = std::pair<std::int64_t, ProxyGroup>;
// A target the rules and groups may name; no target is invalid.
extern const ProviderFamily<bool, NameCheckKey> customOverwriteTargetIsValidProvider;
// A proxy provider of the configuration; no name is invalid.
extern const ProviderFamily<bool, NameCheckKey> customOverwriteProxyProviderIsValidProvider;
// Every name a provider of the configuration (an empty list is valid).
extern const ProviderFamily<bool, NameListCheckKey> customOverwriteUseIsValidProvider;
// Every name a valid target (an empty list is valid).
extern const ProviderFamily<bool, NameListCheckKey> customOverwriteProxiesIsValidProvider;
// Every member a valid target and every used provider one of the configuration.
extern const ProviderFamily<bool, GroupCheckKey> customOverwriteGroupIsValidProvider;

} // namespace quenzit
