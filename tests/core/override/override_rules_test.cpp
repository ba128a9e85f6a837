// The decisions of the override screens: rule status, harmonised colours, the row height, the
// selection, the rule dialog, the script choice and the quick-fill offer.
#include "core/override/override_rules.h"

#include "common/view/dashboard_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quenzit {
namespace {

// The fixed id is harmless because these cases compare statuses and never look a rule up.
Rule overrideTestRule(std::string_view text)
{
    return Rule::parse(text, 7);
}

TEST(OverrideRules, RuleStatusTable)
{
    // A checker answers whether the rule is invalid, so true leads to the error colour and false
    // to a valid one.
    const RuleChecker sayInvalid = [](const Rule&) { return true; };
    const RuleChecker sayValid = [](const Rule&) { return false; };
    struct Case {
        const char* text;
        bool allowMatch;
        RuleChecker checker;
        RuleStatus expected;
    };
    // The rows pin the order of the decisions. DIRECT and REJECT win first, in any letter case and
    // without regard to the checker: the second row stays direct although its checker says
    // invalid. MATCH comes next where it is allowed, and what remains is left to the checker, a
    // valid target getting the tertiary colour.
    const std::vector<Case> cases = {
        {"DOMAIN,a.test,direct", false, {}, {false, RuleStatusColor::direct}},
        {"DOMAIN,a.test,DIRECT", false, sayInvalid, {false, RuleStatusColor::direct}},
        {"DOMAIN,a.test,Reject", false, {}, {false, RuleStatusColor::reject}},
        {"DOMAIN,a.test,MATCH", true, {}, {false, RuleStatusColor::tertiary}},
        {"DOMAIN,a.test,match", true, {}, {false, RuleStatusColor::tertiary}},
        // Without allowMatchTarget, MATCH is a name like any other.
        {"DOMAIN,a.test,MATCH", false, {}, {true, RuleStatusColor::error}},
        {"DOMAIN,a.test,MATCH", false, sayValid, {false, RuleStatusColor::tertiary}},
        // No checker: every other target is invalid.
        {"DOMAIN,a.test,Proxies", true, {}, {true, RuleStatusColor::error}},
        {"DOMAIN,a.test,Proxies", true, sayValid, {false, RuleStatusColor::tertiary}},
        {"DOMAIN,a.test,Proxies", true, sayInvalid, {true, RuleStatusColor::error}},
        // SUB-RULE: the checker alone, even for a sub-rule named like a built-in target.
        {"SUB-RULE,(NETWORK,tcp),DIRECT", true, sayValid, {false, RuleStatusColor::tertiary}},
        {"SUB-RULE,(NETWORK,tcp),DIRECT", true, {}, {true, RuleStatusColor::error}},
    };
    for (const Case& c : cases) {
        // A checker cannot be printed, so the message tells just whether one was given.
        EXPECT_EQ(checkRuleInvalid(overrideTestRule(c.text), c.allowMatch, c.checker), c.expected)
            << c.text << " allowMatch=" << c.allowMatch << " checker=" << static_cast<bool>(c.checker);
    }
    Rule noTarget = overrideTestRule("DOMAIN,a.test,DIRECT");
    // Removed after parsing, so the missing target is the sole difference from a valid DIRECT
    // rule. Allowing MATCH does not help a rule that has no target.
    noTarget.ruleTarget.reset();
    EXPECT_EQ(checkRuleInvalid(noTarget, true, {}), (RuleStatus {true, RuleStatusColor::error}));
}

TEST(OverrideRules, RowTextsAndInvalidMessages)
{
    const Rule ruleSet = Rule::parse("RULE-SET,ads,REJECT", 1);
    EXPECT_EQ(ruleRowContent(ruleSet), "ads");
    const Rule subRule = Rule::parse("SUB-RULE,(NETWORK,tcp),inner", 2);
    EXPECT_EQ(ruleRowTarget(subRule), "inner");
    // The action picks the message key: a SUB-RULE has its own, while the GEOIP rule below gets
    // the one for policies. The argument is the rule's target in both cases.
    EXPECT_EQ(ruleInvalidMessage(subRule).key, "invalidSubRule");
    EXPECT_EQ(ruleInvalidMessage(subRule).argument, "inner");
    const Rule policy = Rule::parse("GEOIP,CN,Group", 3);
    EXPECT_EQ(ruleInvalidMessage(policy).key, "invalidPolicy");
    EXPECT_EQ(ruleInvalidMessage(policy).argument, "Group");
    // A MATCH row shows its target only, also for a rule stored with the target doubled.
    Rule match = Rule::parse("MATCH,Z节点选择", 4);
    // Deliberately not equal to the target, which starts with Z. Hiding the content only when it
    // repeats the target would fail here; the action alone has to decide.
    match.content = "节点选择";
    EXPECT_EQ(ruleRowContent(match), "");
    EXPECT_EQ(ruleRowTarget(match), "Z节点选择");
}

// Reference values of the Material colour harmonisation.
TEST(OverrideRules, HarmonisationMatchesPublishedValues)
{
    constexpr Argb red = 0xffff0000u;
    constexpr Argb blue = 0xff0000ffu;
    constexpr Argb green = 0xff00ff00u;
    constexpr Argb yellow = 0xffffff00u;
    struct Case {
        Argb design;
        Argb source;
        Argb expected;
    };
    // The design colour's hue moves towards the source by a limited amount, the shorter way round
    // the hue circle. That is why red gives the same result for green and for yellow: both lie on
    // the same side and far enough away to reach the limit. Blue lies on the other side and gives
    // a different one.
    const std::vector<Case> cases = {
        {red, blue, 0xffFB0057u},
        {red, green, 0xffD85600u},
        {red, yellow, 0xffD85600u},
        {blue, green, 0xff0047A3u},
        {blue, red, 0xff5700DCu},
        {blue, yellow, 0xff0047A3u},
        {green, blue, 0xff00FC94u},
        {green, red, 0xffB1F000u},
        {green, yellow, 0xffB1F000u},
        {yellow, blue, 0xffEBFFBAu},
        {yellow, green, 0xffEBFFBAu},
        {yellow, red, 0xffFFF6E3u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(harmonizeColor(c.design, c.source), c.expected)
            << std::hex << c.design << " to " << c.source;
    }
    // The values 1 and 2 would show up in the result if a direct rule took a colour of the scheme
    // instead of the harmonised green.
    EXPECT_EQ(ruleStatusArgb(RuleStatusColor::direct, blue, std::nullopt, 1, 2),
        harmonizeColor(kRuleDirectGreen, blue));
    EXPECT_EQ(ruleStatusArgb(RuleStatusColor::tertiary, blue, std::nullopt, 0xff123456u, 2), 0xff123456u)
        << "a scheme without tertiary gives the secondary colour";
    // A tertiary colour that is present wins over the secondary one. Both come back exactly as
    // given, without being harmonised with blue.
    EXPECT_EQ(ruleStatusArgb(RuleStatusColor::tertiary, blue, 0xff654321u, 0xff123456u, 2), 0xff654321u);
}

TEST(OverrideRules, RowHeightIsMeasuredOnceAndKept)
{
    // The height outlives the call that measured it, so this test relies on being the first in the
    // process to ask for it. A test that calls ruleItemHeight earlier with other measures would
    // break the 56 below.
    int measured = 0;
    const double first = ruleItemHeight(
        [&] {
            ++measured;
            return 24.0;
        },
        [&] {
            ++measured;
            return 20.0;
        });
    EXPECT_EQ(first, 56.0);
    // A later text scale measures taller lines; the rows keep their first height.
    const double later = ruleItemHeight(
        [&] {
            ++measured;
            return 34.0;
        },
        [&] {
            ++measured;
            return 28.0;
        });
    EXPECT_EQ(later, 56.0);
    // One call for each of the first two lambdas. The later pair is never run, so the 34 and 28
    // cannot have any influence.
    EXPECT_EQ(measured, 2);
}

TEST(OverrideRules, SelectionToggleAndSelectAll)
{
    EXPECT_EQ(toggledSelection({}, "1"), (std::set<std::string> {"1"}));
    EXPECT_EQ(toggledSelection({"1", "2"}, "1"), (std::set<std::string> {"2"}));
    const std::vector<std::string> ids {"1", "2", "3"};
    // "All" means that every listed id is selected. With 2 alone, 1 and 3 are missing, so the
    // selection is filled; with all three it is emptied. Comparing sizes would not do, as the case
    // with the extra 9 has four selected against three listed.
    EXPECT_EQ(selectAllToggled({"2"}, ids), (std::set<std::string> {"1", "2", "3"}));
    EXPECT_EQ(selectAllToggled({"1", "2", "3"}, ids), (std::set<std::string> {}));
    // A rule deleted elsewhere stays selected until the selection is emptied; it does not
    // keep "all" from being seen.
    EXPECT_EQ(selectAllToggled({"1", "2", "3", "9"}, ids), (std::set<std::string> {}));
}

TEST(OverrideRules, DialogStartsAndSubmits)
{
    const RuleDraft fresh = ruleDraftFor(std::nullopt);
    EXPECT_EQ(fresh, (RuleDraft {RuleAction::DOMAIN, "", "DIRECT", false, false}));
    EXPECT_EQ(ruleTargetEntries(), (std::vector<std::string> {"DIRECT", "REJECT", "MATCH"}));

    // The counter also shows when an id is drawn. Three drafts are submitted below, yet the last
    // one gets 101: neither the refused draft nor the edited rule may use up an id.
    int ids = 100;
    const auto newId = [&] { return ++ids; };
    EXPECT_EQ(submitRuleDraft(fresh, std::nullopt, newId), std::nullopt) << "empty content";
    EXPECT_EQ(ruleDraftEmptyFields({RuleAction::DOMAIN, "", "", false, false}),
        (std::vector<std::string> {"content", "ruleTarget"}));

    // GEOIP with src on, switched to DOMAIN: the cards hide but src comes back on.
    Rule geo = Rule::parse("GEOIP,CN,DIRECT,src", 5);
    geo.order = "a3";
    RuleDraft edit = ruleDraftFor(geo);
    EXPECT_TRUE(edit.src);
    edit.ruleAction = RuleAction::DOMAIN;
    edit.content = " a.test ";
    // The id and the order come from the rule being edited; the action, the texts and the switches
    // come from the draft.
    const std::optional<Rule> edited = submitRuleDraft(edit, geo, newId);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->id, 5);
    EXPECT_EQ(edited->order, "a3") << "an edited rule keeps its place";
    EXPECT_TRUE(edited->src);
    EXPECT_EQ(edited->content, " a.test ") << "texts as typed";
    EXPECT_EQ(edited->ruleAction, RuleAction::DOMAIN);

    // The fourth field is no-resolve and the fifth is src, as the raw line below shows. A switch
    // that is off adds nothing to that line.
    const std::optional<Rule> added
        = submitRuleDraft({RuleAction::IP_CIDR, "10.0.0.0/8", "MATCH", true, false}, std::nullopt, newId);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->id, 101);
    EXPECT_EQ(added->order, std::nullopt) << "a new rule has no place yet";
    EXPECT_EQ(rawValue(*added), "IP-CIDR,10.0.0.0/8,MATCH,no-resolve");
}

TEST(OverrideRules, ScriptChoiceToggles)
{
    // Choosing another script replaces the choice, and choosing the current one again clears it.
    EXPECT_EQ(toggledScriptId(std::nullopt, 4), 4);
    EXPECT_EQ(toggledScriptId(3, 4), 4);
    EXPECT_EQ(toggledScriptId(4, 4), std::nullopt);
}

TEST(OverrideRules, QuickFillBannerTable)
{
    struct Case {
        std::int64_t groups;
        std::int64_t rules;
        ConfigFlags flags;
        bool shown;
    };
    // The offer appears when a count is exactly 0 and the configuration has entries of that same
    // kind. Groups 2 and rules 0 show it when the configuration has rules and hide it when it has
    // none. A count of -1 is not 0, so that side offers nothing, but the other side still can.
    const std::vector<Case> cases = {
        {-1, -1, {true, true}, false},
        {-1, 0, {true, false}, false},
        {0, -1, {true, true}, true},
        {0, 0, {true, true}, true},
        {2, 0, {true, true}, true},
        {2, 0, {true, false}, false},
        {0, 3, {false, true}, false},
        {0, 0, {false, false}, false},
        {5, 7, {true, true}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quickFillBannerShown(c.groups, c.rules, c.flags), c.shown)
            << c.groups << "/" << c.rules << " flags " << c.flags.hasProxyGroups << c.flags.hasRules;
    }
}

TEST(OverrideRules, ConfigFlagsKeepTheLastLoadedConfiguration)
{
    ClashConfig config;
    config.rules.push_back(Rule::parse("MATCH,DIRECT", 1));
    // Default-made (loading, no data): GCC 12's sanitizer build takes the unset payload of a
    // temporary made by loading() for an uninitialised read.
    const AsyncValue<ClashConfig> stillLoading;
    EXPECT_EQ(configFlagsOf(stillLoading), (ConfigFlags {}));
    // Data replaces the flags. The second argument holds the earlier flags, which are returned
    // while loading or after an error, so a failed reload does not wipe what was known.
    const ConfigFlags loaded = configFlagsOf(AsyncValue<ClashConfig>::data(config));
    EXPECT_EQ(loaded, (ConfigFlags {false, true}));
    const auto failure = std::make_exception_ptr(std::runtime_error("cannot parse"));
    EXPECT_EQ(configFlagsOf(AsyncValue<ClashConfig>::error(failure), loaded), loaded);
    EXPECT_EQ(configFlagsOf(stillLoading, loaded), loaded);
    // Without earlier flags a failure counts as a configuration that has neither groups nor rules.
    EXPECT_EQ(configFlagsOf(AsyncValue<ClashConfig>::error(failure)), (ConfigFlags {}));
}

TEST(OverrideRules, NewScriptTemplateIsThreeLines)
{
    // Compared to the character: two spaces of indent and no line break after the closing brace.
    EXPECT_EQ(newScriptTemplate(), "const main = (config) => {\n  return config;\n}");
}

} // namespace
} // namespace quenzit
