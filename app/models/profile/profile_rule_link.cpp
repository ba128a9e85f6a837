/*
 * Builds the link's text key; the order takes no part, so moving a rule within its list keeps its
 * key.
 */
#include "models/profile/profile_rule_link.h"

namespace quenzit {

std::string key(const ProfileRuleLink& link)
{
    std::string text;
    if (link.profileId)
        text = std::to_string(*link.profileId) + "_";
    text += std::to_string(link.ruleId);
    if (link.scene) {
        text += "_";
        text += enumName(*link.scene);
    }
    return text;
}

} // namespace quenzit
