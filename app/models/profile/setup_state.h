#pragma once

#include "enum/settings_enums.h"
#include "models/config/dns.h"
#include "models/profile/proxy_group.h"
#include "models/profile/rule.h"
#include "models/profile/script.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// What the kernel-configuration generation needs of one profile. At most one kind of override
// data is filled, according to the overwrite type: added rules for standard, custom rules and
// groups for custom, the script for script. Without a profile id everything is empty.
struct SetupState {
    std::optional<std::int64_t> profileId;
    // Milliseconds since the Unix epoch, so that a new download yields a different state.
    std::optional<std::int64_t> profileLastUpdateDate;
    OverwriteType overwriteType = OverwriteType::standard;
    std::vector<Rule> rules;
    std::vector<ProxyGroup> proxyGroups;
    std::vector<Rule> addedRules;
    std::optional<Script> script;
    bool overrideDns = false;
    Dns dns;

    bool operator==(const SetupState&) const = default;
};

std::string toString(const SetupState& state);

} // namespace quenzit
