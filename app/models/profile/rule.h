#pragma once

#include "common/json/json_reader.h"
#include "enum/rule_action.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quenzit {

// A kernel rule line with fewer than two positional parts (a kind and a target at least).
class RuleTextError : public std::invalid_argument {
public:
    explicit RuleTextError(std::string_view text);
};

// One routing rule: a kind, a payload and where matching traffic goes. RULE-SET rules carry a
// provider in place of the payload, SUB-RULE rules a sub-rule name in place of the target.
struct Rule {
    std::int64_t id = -1; // -1: not stored yet
    RuleAction ruleAction = RuleAction::DOMAIN;
    std::optional<std::string> content;
    std::optional<std::string> ruleTarget;
    std::optional<std::string> ruleProvider;
    std::optional<std::string> subRule;
    bool noResolve = false;
    bool src = false;
    std::optional<std::string> order; // fractional order key; null or empty: no place yet

    bool operator==(const Rule&) const = default;

    // Reads one kernel rule line ("IP-CIDR,10.0.0.0/8,DIRECT,no-resolve"). Without an id the rule
    // gets a new one. Payloads that hold "," themselves (logic rules, sub-rule conditions, regular
    // expressions) are kept whole. Throws RuleTextError for a line without kind and target.
    static Rule parse(std::string_view text, std::optional<std::int64_t> id = std::nullopt);

    // The empty rule the rule editor starts from.
    static Rule init();

    static Rule fromJson(const Json& json, const std::string& path = {});
};

// All nine keys, the kind by its name ("DOMAIN_SUFFIX"), nulls written.
Json toJson(const Rule& rule);

// Whether the rule names where its traffic goes (its sub-rule for SUB-RULE): a target that is
// not only blanks.
bool hasTarget(const Rule& rule);

// The kernel rule line of the rule; parameter words only for kinds that take them. A rule without
// a target is written as its kind alone, a line every reader refuses rather than reads as
// another rule.
std::string rawValue(const Rule& rule);

// The rule itself when it has a non-empty order key, else a copy whose key sorts before
// `upperKey` (the first key of an empty list when there is none).
Rule autoOrder(const Rule& rule, std::optional<std::string_view> upperKey);

} // namespace quenzit
