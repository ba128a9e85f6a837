#pragma once

#include "common/json/json_reader.h"
#include "enum/group_type.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// A proxy group in the kernel's own form. Read from a profile's configuration, it is also the
// custom group the user edits and the database keeps per profile. The group options pass to the
// kernel unchanged; an absent option is not set.
struct ProxyGroup {
    std::optional<std::int64_t> profileId; // the profile a custom group belongs to
    std::int64_t id = 0;
    std::string name;
    GroupType type = GroupType::Selector;
    std::optional<std::vector<std::string>> proxies; // member proxies and groups
    std::optional<std::vector<std::string>> use; // proxy providers whose proxies join
    std::optional<std::int64_t> interval;
    std::optional<bool> lazy;
    std::optional<bool> disableUDP;
    std::optional<std::string> url;
    std::optional<std::int64_t> timeout;
    std::optional<std::int64_t> maxFailedTimes;
    std::optional<std::string> filter;
    std::optional<std::string> excludeFilter;
    std::optional<std::string> excludeType;
    std::optional<std::string> expectedStatus; // a status list as the kernel takes it, as text
    std::optional<bool> includeAll;
    std::optional<bool> includeAllProxies;
    std::optional<bool> includeAllProviders;
    std::optional<bool> hidden;
    std::optional<std::string> icon;
    std::optional<std::string> order; // place among the profile's custom groups

    bool operator==(const ProxyGroup&) const = default;

    // "name" and "type" (a kernel text: "select", "url-test", ...) are required; without "id" the
    // group gets a new id.
    static ProxyGroup fromJson(const Json& json, const std::string& path = {});
};

// All 22 keys in field order, nulls written, the type as its kernel text.
Json toJson(const ProxyGroup& group);

} // namespace quenzit
