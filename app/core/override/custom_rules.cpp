/*
 * Decides by a rule's kind which rows the editor shows, which fields must be filled before saving,
 * what is stored and whether a rule's destination still exists. The functions keep no state and
 * work only on their arguments. Rows and save checks must agree: a field that is required without
 * a row could not be filled in.
 */
#include "core/override/custom_rules.h"

#include <algorithm>

namespace quenzit {

namespace {

bool customRuleFieldEmpty(const std::optional<std::string>& value)
{
    return !value || value->empty();
}

} // namespace

CustomRuleRows customRuleRows(RuleAction action)
{
    switch (action) {
    case RuleAction::MATCH:
        return {.target = true};
    case RuleAction::RULE_SET:
        return {.ruleSet = true, .target = true, .flags = true};
    case RuleAction::SUB_RULE:
        return {.content = true, .subRule = true};
    default:
        // A kind added to the enum lands here unless it gets its own case.
        return {.content = true, .target = true, .flags = hasParams(action)};
    }
}

std::optional<std::string> customRuleSaveError(const Rule& rule)
{
    struct Check {
        bool applies;
        // Refers into the rule passed in, so no text is copied for the checks.
        const std::optional<std::string>& value;
        const char* message;
    };
    const RuleAction kind = rule.ruleAction;
    const Check checks[] = {
        {kind == RuleAction::RULE_SET, rule.ruleProvider, "proxyProvidersNotEmpty"},
        {kind != RuleAction::RULE_SET && kind != RuleAction::MATCH, rule.content, "contentNotEmpty"},
        {kind == RuleAction::SUB_RULE, rule.subRule, "subRuleNotEmpty"},
        {kind != RuleAction::SUB_RULE, rule.ruleTarget, "splitStrategyNotEmpty"},
    };
    // Table order picks the message: a SUB_RULE lacking both content and sub-rule reports
    // "contentNotEmpty".
    for (const Check& check : checks) {
        if (check.applies && customRuleFieldEmpty(check.value)) {
            return std::string(check.message);
        }
    }
    return std::nullopt;
}

Rule customRuleForStorage(Rule rule, const std::function<std::int64_t()>& newId)
{
    // newId runs only for -1, so storing an edited rule uses up no id.
    if (rule.id == -1) {
        rule.id = newId();
    }
    // The content a rule had before it became a MATCH rule is not its own any more.
    if (rule.ruleAction == RuleAction::MATCH) {
        rule.content.reset();
    }
    return rule;
}

bool customRuleInvalid(
    const Rule& rule, const std::vector<std::string>& ruleTargets, const std::set<std::string>& subRules)
{
    if (rule.ruleAction == RuleAction::SUB_RULE) {
        return !rule.subRule || !subRules.contains(*rule.subRule);
    }
    // The missing case is tested first, so the empty optional is not read.
    return !rule.ruleTarget
        || std::find(ruleTargets.begin(), ruleTargets.end(), *rule.ruleTarget) == ruleTargets.end();
}

EditorSheetStep editorSheetBackStep(bool selectorOpen, bool changed)
{
    // An open selector wins over unsaved changes: (true, true) pops the page, and saving is asked
    // about on a later request.
    if (selectorOpen) {
        return EditorSheetStep::popPage;
    }
    return changed ? EditorSheetStep::askSave : EditorSheetStep::close;
}

EditorSheetStep editorSheetTapStep(bool selectorOpen, bool changed)
{
    if (selectorOpen) {
        return EditorSheetStep::askLeavePage;
    }
    return changed ? EditorSheetStep::askSave : EditorSheetStep::close;
}

} // namespace quenzit
