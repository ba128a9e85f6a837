#pragma once

#include <optional>
#include <vector>

#include "common/json/json_reader.h"
#include "models/profile/profile.h"
#include "models/profile/profile_rule_link.h"
#include "models/profile/proxy_group.h"
#include "models/profile/rule.h"
#include "models/profile/script.h"

namespace quenzit {

// What a migration of older stored data hands to start-up: the settings object to read into a
// Config, and the rows to restore into the database. Exists only between the migration and the
// first save; it has no JSON form.
struct MigrationData {
    // The settings JSON object after the migration's key renames; null when none was stored.
    std::optional<Json> configMap;
    std::vector<Rule> rules;
    // Scripts whose bodies the migration has already written to their files.
    std::vector<Script> scripts;
    std::vector<Profile> profiles;
    std::vector<ProfileRuleLink> links;
    // Always empty: older data had no custom groups.
    std::vector<ProxyGroup> proxyGroups;

    // The settings objects compare as maps (member order aside), the lists element by element.
    friend bool operator==(const MigrationData& a, const MigrationData& b);
};

} // namespace quenzit
