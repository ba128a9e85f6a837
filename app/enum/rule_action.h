#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "enum/enum_table.h"

namespace quenzit {

// The kind of a routing rule. JSON and database rows store the name (underscores); only kernel
// rule text uses the kernel text (hyphens).
enum class RuleAction {
    DOMAIN,
    DOMAIN_SUFFIX,
    DOMAIN_KEYWORD,
    DOMAIN_REGEX,
    GEOSITE,
    IP_CIDR,
    IP_CIDR6,
    IP_SUFFIX,
    IP_ASN,
    GEOIP,
    SRC_GEOIP,
    SRC_IP_ASN,
    SRC_IP_CIDR,
    SRC_IP_SUFFIX,
    DST_PORT,
    SRC_PORT,
    IN_PORT,
    IN_TYPE,
    IN_USER,
    IN_NAME,
    PROCESS_PATH,
    PROCESS_PATH_REGEX,
    PROCESS_NAME,
    PROCESS_NAME_REGEX,
    UID,
    NETWORK,
    DSCP,
    RULE_SET,
    AND,
    OR,
    NOT,
    SUB_RULE,
    MATCH,
};

template <> struct EnumTable<RuleAction> {
    static constexpr std::string_view typeName = "RuleAction";
    static constexpr auto names = std::to_array<std::string_view>({
        "DOMAIN",
        "DOMAIN_SUFFIX",
        "DOMAIN_KEYWORD",
        "DOMAIN_REGEX",
        "GEOSITE",
        "IP_CIDR",
        "IP_CIDR6",
        "IP_SUFFIX",
        "IP_ASN",
        "GEOIP",
        "SRC_GEOIP",
        "SRC_IP_ASN",
        "SRC_IP_CIDR",
        "SRC_IP_SUFFIX",
        "DST_PORT",
        "SRC_PORT",
        "IN_PORT",
        "IN_TYPE",
        "IN_USER",
        "IN_NAME",
        "PROCESS_PATH",
        "PROCESS_PATH_REGEX",
        "PROCESS_NAME",
        "PROCESS_NAME_REGEX",
        "UID",
        "NETWORK",
        "DSCP",
        "RULE_SET",
        "AND",
        "OR",
        "NOT",
        "SUB_RULE",
        "MATCH",
    });
    static constexpr auto texts = std::to_array<std::string_view>({
        "DOMAIN",
        "DOMAIN-SUFFIX",
        "DOMAIN-KEYWORD",
        "DOMAIN-REGEX",
        "GEOSITE",
        "IP-CIDR",
        "IP-CIDR6",
        "IP-SUFFIX",
        "IP-ASN",
        "GEOIP",
        "SRC-GEOIP",
        "SRC-IP-ASN",
        "SRC-IP-CIDR",
        "SRC-IP-SUFFIX",
        "DST-PORT",
        "SRC-PORT",
        "IN-PORT",
        "IN-TYPE",
        "IN-USER",
        "IN-NAME",
        "PROCESS-PATH",
        "PROCESS-PATH-REGEX",
        "PROCESS-NAME",
        "PROCESS-NAME-REGEX",
        "UID",
        "NETWORK",
        "DSCP",
        "RULE-SET",
        "AND",
        "OR",
        "NOT",
        "SUB-RULE",
        "MATCH",
    });
    static_assert(names.size() == static_cast<std::size_t>(RuleAction::MATCH) + 1);
    static_assert(texts.size() == names.size());
};

// Whether the kind accepts the kernel's "src" and "no-resolve" parameters.
bool hasParams(RuleAction action);

// The kinds offered for added rules, in declaration order (all but RULE_SET, SUB_RULE, MATCH).
const std::vector<RuleAction>& addedRuleActions();

// The message key of the kind's description in the message catalogue.
std::string_view ruleActionDescKey(RuleAction action);

// The localised description of the kind, looked up through the caller's catalogue.
std::string ruleActionDesc(RuleAction action, const std::function<std::string(std::string_view key)>& lookup);

// The kind named by the first part of a kernel rule text: exact kernel-text match, DOMAIN when
// none matches.
RuleAction ruleActionFromRuleText(std::string_view firstPart);

} // namespace quenzit
