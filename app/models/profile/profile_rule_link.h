#pragma once

#include "enum/runtime_enums.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quenzit {

// A rule's membership in one list of one profile, or (without profile and scene) in the global
// added rules, with its place in that list.
struct ProfileRuleLink {
    std::optional<std::int64_t> profileId; // none: every profile
    std::int64_t ruleId = 0;
    std::optional<RuleScene> scene;
    std::optional<std::string> order;

    bool operator==(const ProfileRuleLink&) const = default;
};

// Profile id, rule id and scene name joined with "_", leaving out the absent ones: "12_34_disabled",
// "34" for a global link. The primary key of the link table.
std::string key(const ProfileRuleLink& link);

} // namespace quenzit
