/*
 * Holds the override screens' decisions as functions of their arguments, with ruleItemHeight() the
 * exception, since it remembers its first result. Rule rows go from checkRuleInvalid() to a status
 * and from there to a colour through ruleStatusArgb(). The dialog starts from ruleDraftFor() and
 * ends in submitRuleDraft(), and the page controller builds its banner from configFlagsOf() and
 * quickFillBannerShown().
 */
#include "core/override/override_rules.h"

#include "common/view/dashboard_layout.h"

#include <algorithm>
#include <cctype>

namespace quenzit {

namespace {

std::string overrideUpperText(const std::optional<std::string>& text)
{
    std::string upper = text.value_or("");
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(upper.begin(), upper.end(), upper.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

} // namespace

RuleStatus checkRuleInvalid(const Rule& rule, bool allowMatchTarget, const RuleChecker& checker)
{
    // A SUB_RULE skips the built-in names, so even one with the target "DIRECT" goes to the
    // checker. For other kinds "reject" is valid at once, while "match" falls through to the
    // checker when allowMatchTarget is false.
    if (rule.ruleAction != RuleAction::SUB_RULE) {
        const std::string target = overrideUpperText(rule.ruleTarget);
        if (target == "DIRECT") {
            return {false, RuleStatusColor::direct};
        }
        if (target == "REJECT") {
            return {false, RuleStatusColor::reject};
        }
        if (target == "MATCH" && allowMatchTarget) {
            return {false, RuleStatusColor::tertiary};
        }
    }
    const bool invalid = checker ? checker(rule) : true;
    return {invalid, invalid ? RuleStatusColor::error : RuleStatusColor::tertiary};
}

Argb ruleStatusArgb(
    RuleStatusColor color, Argb primary, std::optional<Argb> tertiary, Argb secondary, Argb error)
{
    switch (color) {
    case RuleStatusColor::direct:
        return harmonizeColor(kRuleDirectGreen, primary);
    case RuleStatusColor::reject:
        return harmonizeColor(kRuleRejectOrange, primary);
    case RuleStatusColor::tertiary:
        return tertiary.value_or(secondary);
    case RuleStatusColor::error:
        return error;
    }
    // Reached only for a value outside the enumerators; the switch has no default, so compilers
    // can warn about a missing case.
    return error;
}

std::string ruleRowContent(const Rule& rule)
{
    // A MATCH rule has none, whatever a row stored before says.
    if (rule.ruleAction == RuleAction::MATCH) {
        return {};
    }
    const auto& content = rule.ruleAction == RuleAction::RULE_SET ? rule.ruleProvider : rule.content;
    return content.value_or("");
}

std::optional<std::string> ruleRowTarget(const Rule& rule)
{
    return rule.ruleAction == RuleAction::SUB_RULE ? rule.subRule : rule.ruleTarget;
}

RuleInvalidMessage ruleInvalidMessage(const Rule& rule)
{
    if (rule.ruleAction == RuleAction::SUB_RULE) {
        return {"invalidSubRule", rule.subRule.value_or("")};
    }
    return {"invalidPolicy", rule.ruleTarget.value_or("")};
}

double ruleItemHeight(
    const std::function<double()>& bodyLargeHeight, const std::function<double()>& bodyMediumHeight)
{
    // Only the first call runs the two functions; later calls ignore their arguments.
    static const double height = bodyLargeHeight() + bodyMediumHeight() + 12;
    return height;
}

std::set<std::string> toggledSelection(const std::set<std::string>& selection, const std::string& id)
{
    std::set<std::string> next = selection;
    // erase() returns how many elements it removed, so 0 means the id was not selected and has to
    // be added.
    if (!next.erase(id)) {
        next.insert(id);
    }
    return next;
}

std::set<std::string> selectAllToggled(
    const std::set<std::string>& selection, const std::vector<std::string>& ids)
{
    // With ids a, b, c and a selection of a, b the result is all three; a second call gives none.
    // Selected ids outside `ids` are dropped either way, and an empty `ids` counts as all
    // selected, which clears the selection.
    const bool all
        = std::all_of(ids.begin(), ids.end(), [&](const std::string& id) { return selection.contains(id); });
    if (all) {
        return {};
    }
    return {ids.begin(), ids.end()};
}

std::vector<std::string> ruleTargetEntries()
{
    return {"DIRECT", "REJECT", "MATCH"};
}

RuleDraft ruleDraftFor(const std::optional<Rule>& rule)
{
    if (!rule) {
        // front() needs addedRuleActions() to hold at least one entry.
        return {addedRuleActions().front(), "", ruleTargetEntries().front(), false, false};
    }
    return {rule->ruleAction, rule->content.value_or(""), rule->ruleTarget.value_or(""), rule->noResolve,
        rule->src};
}

std::vector<std::string> ruleDraftEmptyFields(const RuleDraft& draft)
{
    std::vector<std::string> empty;
    // Only a truly empty text counts; a single space passes.
    if (draft.content.empty()) {
        empty.emplace_back("content");
    }
    if (draft.target.empty()) {
        empty.emplace_back("ruleTarget");
    }
    return empty;
}

std::optional<Rule> submitRuleDraft(
    const RuleDraft& draft, const std::optional<Rule>& editing, const std::function<std::int64_t()>& newId)
{
    if (!ruleDraftEmptyFields(draft).empty()) {
        return std::nullopt;
    }
    Rule rule;
    // newId() runs only for a new rule and after the field check, so a refused draft uses up no
    // id.
    rule.id = editing ? editing->id : newId();
    rule.ruleAction = draft.ruleAction;
    rule.content = draft.content;
    rule.ruleTarget = draft.target;
    rule.noResolve = draft.noResolve;
    rule.src = draft.src;
    if (editing) {
        rule.order = editing->order;
    }
    return rule;
}

std::optional<std::int64_t> toggledScriptId(std::optional<std::int64_t> current, std::int64_t tapped)
{
    // An empty optional equals no id, so a first tap always chooses. With 7 chosen, tapping 7
    // gives none and tapping 9 gives 9.
    if (current == tapped) {
        return std::nullopt;
    }
    return tapped;
}

ConfigFlags configFlagsOf(const AsyncValue<ClashConfig>& config, const ConfigFlags& previous)
{
    const ClashConfig* value = config.valueOrNull();
    if (!value) {
        return previous;
    }
    return {!value->proxyGroups.empty(), !value->rules.empty()};
}

bool quickFillBannerShown(std::int64_t groupCount, std::int64_t ruleCount, const ConfigFlags& flags)
{
    // Each list is judged alone: counts 0 and 3 with both flags set show the offer because of the
    // groups.
    return (groupCount == 0 && flags.hasProxyGroups) || (ruleCount == 0 && flags.hasRules);
}

std::string newScriptTemplate()
{
    return "const main = (config) => {\n  return config;\n}";
}

} // namespace quenzit
