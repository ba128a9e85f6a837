#pragma once

// The decisions of a profile's custom rules list and its rule editor sheet, as plain functions
// the views call and the tests check without a window.

#include "models/profile/rule.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenzit {

// The rows the rule editor shows for a kind. The second field of the rule line is the content,
// or the rule set for RULE-SET; the third the target, or the sub-rule for SUB-RULE; the flags
// only for the kinds that take the kernel's "src" and "no-resolve".
struct CustomRuleRows {
    bool content = false;
    bool ruleSet = false;
    bool target = false;
    bool subRule = false;
    bool flags = false;

    bool operator==(const CustomRuleRows&) const = default;
};
CustomRuleRows customRuleRows(RuleAction action);

// The message key of the first check a rule fails before it may be stored, none when it passes.
// MATCH needs no content; RULE-SET needs a rule set instead of content; SUB-RULE needs a sub-rule
// instead of a target. Empty means missing or of length 0: blanks count as content.
std::optional<std::string> customRuleSaveError(const Rule& rule);

// The rule as handed to storage: a new id for one not stored yet, every other field as it is
// (a new rule has no order key, so the list puts it first; an edited one keeps its place).
Rule customRuleForStorage(Rule rule, const std::function<std::int64_t()>& newId);

// Whether a row of the custom list points nowhere: a SUB-RULE by its sub-rule among the
// configuration's sub-rules, every other kind by its target among the profile's rule targets.
// A missing value is never among them; MATCH is no target here.
bool customRuleInvalid(
    const Rule& rule, const std::vector<std::string>& ruleTargets, const std::set<std::string>& subRules);

// What a back request or a tap beside an editor sheet leads to. A back request pops an open
// selector page; otherwise, and for a tap beside the sheet once it is confirmed, the sheet
// closes unasked when nothing changed and asks whether to save when something did.
enum class EditorSheetStep { popPage, askLeavePage, close, askSave };
EditorSheetStep editorSheetBackStep(bool selectorOpen, bool changed);
// A tap beside the sheet asks first while a selector page is open.
EditorSheetStep editorSheetTapStep(bool selectorOpen, bool changed);

} // namespace quenzit
