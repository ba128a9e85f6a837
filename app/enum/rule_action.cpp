/*
 * Answers questions about rule kinds: whether they take parameters, which are offered for adding,
 * how they are described and which one a rule text names. Descriptions go from the kind to its
 * position, then to a message key, and finally through the caller's lookup.
 */
#include "enum/rule_action.h"

#include <algorithm>

namespace quenzit {

namespace {

// Indexed by the enumerator's position, so the order here must follow RuleAction exactly; a new
// kind needs its key at the same place.
constexpr auto kDescKeys = std::to_array<std::string_view>({
    "ruleActionDomainDesc",
    "ruleActionDomainSuffixDesc",
    "ruleActionDomainKeywordDesc",
    "ruleActionDomainRegexDesc",
    "ruleActionGeositeDesc",
    "ruleActionIpCidrDesc",
    "ruleActionIpCidr6Desc",
    "ruleActionIpSuffixDesc",
    "ruleActionIpAsnDesc",
    "ruleActionGeoipDesc",
    "ruleActionSrcGeoipDesc",
    "ruleActionSrcIpAsnDesc",
    "ruleActionSrcIpCidrDesc",
    "ruleActionSrcIpSuffixDesc",
    "ruleActionDstPortDesc",
    "ruleActionSrcPortDesc",
    "ruleActionInPortDesc",
    "ruleActionInTypeDesc",
    "ruleActionInUserDesc",
    "ruleActionInNameDesc",
    "ruleActionProcessPathDesc",
    "ruleActionProcessPathRegexDesc",
    "ruleActionProcessNameDesc",
    "ruleActionProcessNameRegexDesc",
    "ruleActionUidDesc",
    "ruleActionNetworkDesc",
    "ruleActionDscpDesc",
    "ruleActionRuleSetDesc",
    "ruleActionAndDesc",
    "ruleActionOrDesc",
    "ruleActionNotDesc",
    "ruleActionSubRuleDesc",
    "ruleActionMatchDesc",
});
// This catches a missing or surplus key but not two keys in swapped order, which would show the
// wrong description.
static_assert(kDescKeys.size() == enumCount<RuleAction>());

} // namespace

bool hasParams(RuleAction action)
{
    switch (action) {
    case RuleAction::GEOIP:
    case RuleAction::IP_ASN:
    case RuleAction::SRC_IP_ASN:
    case RuleAction::IP_CIDR:
    case RuleAction::IP_CIDR6:
    case RuleAction::IP_SUFFIX:
    case RuleAction::RULE_SET:
        return true;
    // A newly added kind lands here and counts as having no parameters until it is listed above.
    default:
        return false;
    }
}

const std::vector<RuleAction>& addedRuleActions()
{
    static const std::vector<RuleAction> actions = [] {
        std::vector<RuleAction> out;
        for (RuleAction action : enumValues<RuleAction>()) {
            if (action != RuleAction::MATCH && action != RuleAction::RULE_SET
                && action != RuleAction::SUB_RULE) {
                out.push_back(action);
            }
        }
        return out;
    }();
    return actions;
}

std::string_view ruleActionDescKey(RuleAction action)
{
    return kDescKeys.at(enumIndex(action));
}

std::string ruleActionDesc(RuleAction action, const std::function<std::string(std::string_view key)>& lookup)
{
    return lookup(ruleActionDescKey(action));
}

RuleAction ruleActionFromRuleText(std::string_view firstPart)
{
    // An unknown text is not reported: the caller gets the same DOMAIN as for a real DOMAIN rule.
    return enumFromText<RuleAction>(firstPart).value_or(RuleAction::DOMAIN);
}

} // namespace quenzit
