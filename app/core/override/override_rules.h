#pragma once

// The decisions of the override page, its rule rows, the added-rule dialog and the scripts
// screen, as plain functions the views call and the tests check without a window.

#include "common/color/hct.h"
#include "models/profile/clash_config.h"
#include "models/profile/rule.h"
#include "state/async_value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenzit {

// How a rule row shows its target: the colour and whether the target is invalid in its list.
enum class RuleStatusColor { direct, reject, tertiary, error };

struct RuleStatus {
    bool invalid = false;
    RuleStatusColor color = RuleStatusColor::tertiary;

    bool operator==(const RuleStatus&) const = default;
};

// The list's own validity test of a rule; none where the list has no test.
using RuleChecker = std::function<bool(const Rule& rule)>;

// DIRECT and REJECT (any letter case) are valid and have their own colours; MATCH is valid and
// tertiary only where the list allows it. Any other target, and every SUB-RULE, is judged by the
// checker alone; a list without a checker counts it invalid.
RuleStatus checkRuleInvalid(const Rule& rule, bool allowMatchTarget, const RuleChecker& checker);

// The design colours of the two built-in targets before they are harmonised with the theme.
inline constexpr Argb kRuleDirectGreen = 0xFF4CAF50u;
inline constexpr Argb kRuleRejectOrange = 0xFFFF9800u;

// The colour of a status in the scheme: the built-in targets' colours turned toward the primary
// colour, the tertiary colour (the secondary one for a scheme without it), the error colour.
Argb ruleStatusArgb(
    RuleStatusColor color, Argb primary, std::optional<Argb> tertiary, Argb secondary, Argb error);

// What a row shows: the kind's name, the content (the rule set for RULE-SET) and the target (the
// sub-rule for SUB-RULE).
std::string ruleRowContent(const Rule& rule);
std::optional<std::string> ruleRowTarget(const Rule& rule);
// The message key that explains an invalid row and its argument.
struct RuleInvalidMessage {
    std::string key;
    std::string argument;
};
RuleInvalidMessage ruleInvalidMessage(const Rule& rule);

// The fixed height of every rule row: one body-large line, one body-medium line and 12. Measured
// on first use and kept for the life of the process, so a later text-scale change leaves every
// list's rows as they are.
double ruleItemHeight(
    const std::function<double()>& bodyLargeHeight, const std::function<double()>& bodyMediumHeight);

// Multi-selection of list rows by id text.
std::set<std::string> toggledSelection(const std::set<std::string>& selection, const std::string& id);
// Everything when not all of `ids` are selected, else nothing.
std::set<std::string> selectAllToggled(
    const std::set<std::string>& selection, const std::vector<std::string>& ids);

// The added-rule dialog's fields.
struct RuleDraft {
    RuleAction ruleAction = RuleAction::DOMAIN;
    std::string content;
    std::string target;
    bool noResolve = false;
    bool src = false;

    bool operator==(const RuleDraft&) const = default;
};

// The dialog's target entries: DIRECT, REJECT, MATCH.
std::vector<std::string> ruleTargetEntries();
// A new rule starts with the first added kind (DOMAIN), "DIRECT", no content and both flags off;
// an edited one with its own fields.
RuleDraft ruleDraftFor(const std::optional<Rule>& rule);

// The fields an empty entry blocks, by the message key of their label ("content", "ruleTarget").
std::vector<std::string> ruleDraftEmptyFields(const RuleDraft& draft);

// The rule the dialog closes with, none while a field is empty. An edited rule keeps its id and
// its order key, so it stays where the user put it once the list is read back; a new rule gets
// a fresh id and no key (the list puts it first). Texts as typed; both flags as they stand.
std::optional<Rule> submitRuleDraft(
    const RuleDraft& draft, const std::optional<Rule>& editing, const std::function<std::int64_t()>& newId);

// The script a profile has after a tap on a script: none when it was the chosen one.
std::optional<std::int64_t> toggledScriptId(std::optional<std::int64_t> current, std::int64_t tapped);

// What the custom mode reads of the profile's parsed configuration: whether it has proxy groups
// and rules. Nothing loaded yet counts as neither; a reload or a failure keeps the last value,
// the one the state carries or, when it carries none, `previous`.
struct ConfigFlags {
    bool hasProxyGroups = false;
    bool hasRules = false;

    bool operator==(const ConfigFlags&) const = default;
};
ConfigFlags configFlagsOf(const AsyncValue<ClashConfig>& config, const ConfigFlags& previous = {});

// The quick-fill offer: a custom list that is empty (count 0, never -1 while it loads) while the
// configuration has entries of its kind.
bool quickFillBannerShown(std::int64_t groupCount, std::int64_t ruleCount, const ConfigFlags& flags);

// The body a new script starts with.
std::string newScriptTemplate();

} // namespace quenzit
