// The custom rules of a profile: which editor rows each kind shows, the checks before a rule is
// stored, the validity of a listed rule, the steps of leaving the editor, and the order key a
// moved rule gets.
#include "lists_fixture.h"

#include "core/override/custom_rules.h"
#include "database/profiles_dao.h"
#include "models/profile/custom_overwrite_date.h"
#include "models/profile/profile.h"
#include "providers/rules_holders.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

// Builds on Rule::init and leaves the id and order as they come from there. Absent and empty texts
// are kept apart, because the save checks are tested with both.
Rule customTestRule(RuleAction kind, std::optional<std::string> content, std::optional<std::string> target,
    std::optional<std::string> ruleSet = std::nullopt, std::optional<std::string> subRule = std::nullopt)
{
    Rule rule = Rule::init();
    rule.ruleAction = kind;
    rule.content = std::move(content);
    rule.ruleTarget = std::move(target);
    rule.ruleProvider = std::move(ruleSet);
    rule.subRule = std::move(subRule);
    return rule;
}

TEST(CustomRules, RowsPerKind)
{
    struct Case {
        RuleAction kind;
        CustomRuleRows rows;
    };
    // Rows not named in an entry are false, so each comparison also proves that no further row is
    // shown. For MATCH that means the target alone.
    const std::vector<Case> cases = {
        {RuleAction::MATCH, {.target = true}},
        {RuleAction::RULE_SET, {.ruleSet = true, .target = true, .flags = true}},
        {RuleAction::SUB_RULE, {.content = true, .subRule = true}},
        {RuleAction::GEOIP, {.content = true, .target = true, .flags = true}},
        {RuleAction::IP_ASN, {.content = true, .target = true, .flags = true}},
        {RuleAction::SRC_IP_ASN, {.content = true, .target = true, .flags = true}},
        {RuleAction::IP_CIDR, {.content = true, .target = true, .flags = true}},
        {RuleAction::IP_CIDR6, {.content = true, .target = true, .flags = true}},
        {RuleAction::IP_SUFFIX, {.content = true, .target = true, .flags = true}},
        {RuleAction::DOMAIN, {.content = true, .target = true}},
        {RuleAction::SRC_IP_CIDR, {.content = true, .target = true}},
        {RuleAction::AND, {.content = true, .target = true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(customRuleRows(c.kind), c.rows) << enumName(c.kind);
    }
    // Every kind shows exactly one of content and rule set, and one of target and sub-rule.
    for (RuleAction kind : enumValues<RuleAction>()) {
        const CustomRuleRows rows = customRuleRows(kind);
        // For MATCH both sides are false, which exempts it from the rule. For any other kind the
        // line demands that content equals not ruleSet: DOMAIN gives true and true, RULE_SET gives
        // false and false.
        EXPECT_EQ(rows.content && kind != RuleAction::MATCH, !rows.ruleSet && kind != RuleAction::MATCH)
            << enumName(kind);
        // MATCH is not exempt here: it has a target and no sub-rule, like most kinds, while
        // SUB_RULE has it the other way round.
        EXPECT_NE(rows.target, rows.subRule) << enumName(kind);
    }
}

TEST(CustomRules, SaveChecks)
{
    struct Case {
        const char* name;
        Rule rule;
        std::optional<std::string> error;
    };
    // An absent error means the rule may be stored. Where several parts are missing, only the
    // first one is reported: content or rule set comes before target or sub-rule. For RULE-SET a
    // given content does not help, since the rule set is what counts.
    const std::vector<Case> cases = {
        {"MATCH needs no content", customTestRule(RuleAction::MATCH, std::nullopt, "DIRECT"), std::nullopt},
        {"MATCH needs a target", customTestRule(RuleAction::MATCH, std::nullopt, std::nullopt),
            "splitStrategyNotEmpty"},
        {"RULE-SET without a rule set, target and content given",
            customTestRule(RuleAction::RULE_SET, "x", "DIRECT"), "proxyProvidersNotEmpty"},
        {"RULE-SET with an empty rule set", customTestRule(RuleAction::RULE_SET, std::nullopt, "DIRECT", ""),
            "proxyProvidersNotEmpty"},
        {"RULE-SET complete", customTestRule(RuleAction::RULE_SET, std::nullopt, "DIRECT", "ads"),
            std::nullopt},
        {"SUB-RULE without a sub-rule", customTestRule(RuleAction::SUB_RULE, "(NETWORK,tcp)", std::nullopt),
            "subRuleNotEmpty"},
        {"SUB-RULE needs no target",
            customTestRule(RuleAction::SUB_RULE, "(NETWORK,tcp)", std::nullopt, std::nullopt, "sub"),
            std::nullopt},
        {"content is checked before the target",
            customTestRule(RuleAction::DOMAIN, std::nullopt, std::nullopt), "contentNotEmpty"},
        {"an empty text is no content", customTestRule(RuleAction::DOMAIN, "", "DIRECT"), "contentNotEmpty"},
        {"blanks are content", customTestRule(RuleAction::DOMAIN, "   ", "DIRECT"), std::nullopt},
        {"an empty target", customTestRule(RuleAction::DOMAIN, "a.test", ""), "splitStrategyNotEmpty"},
        {"a target nobody knows is saved", customTestRule(RuleAction::DOMAIN, "a.test", "Gone"),
            std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(customRuleSaveError(c.rule), c.error) << c.name;
    }
}

TEST(CustomRules, StorageGivesANewRuleAnIdAndLeavesTheRestAlone)
{
    // The content has blanks on both sides to show that storing does not trim it.
    Rule fresh = customTestRule(RuleAction::DOMAIN, " a ", "DIRECT");
    // The id source is passed in as a function, so the test can fix the new id at 77 and later
    // count how often it is asked.
    const Rule stored = customRuleForStorage(fresh, [] { return std::int64_t {77}; });
    EXPECT_EQ(stored.id, 77);
    EXPECT_EQ(stored.content, " a ");
    // Storing does not hand out an order key; a new rule leaves this step without one.
    EXPECT_EQ(stored.order, std::nullopt);

    // The copy has an id and an order key, so it counts as an existing rule and must come back
    // unchanged.
    Rule edited = fresh;
    edited.id = 5;
    edited.order = "a3";
    int calls = 0;
    EXPECT_EQ(customRuleForStorage(edited,
                  [&] {
                      ++calls;
                      return std::int64_t {1};
                  }),
        edited);
    // The id source must not even be called for an existing rule, or ids would be used up on each
    // edit.
    EXPECT_EQ(calls, 0);
}

TEST(CustomRules, ListedRuleValidity)
{
    ClashConfig picture;
    Proxy proxy;
    proxy.name = "hk-1";
    proxy.type = "ss";
    picture.proxies = {proxy};
    // This group comes from the configuration itself, while the one named Mine is handed to build
    // separately as a custom group. Only the custom one may be a rule target, which is why Auto is
    // expected to be invalid below.
    picture.proxyGroups.push_back(ProxyGroup {});
    picture.proxyGroups.back().name = "Auto"; // the configuration's own group
    picture.subRules = {"sub-a"};
    ProxyGroup custom;
    custom.name = "Mine";
    const CustomOverwriteDate names = CustomOverwriteDate::build(picture, {custom});

    struct Case {
        Rule rule;
        bool invalid;
    };
    // Valid targets here are DIRECT, REJECT, a proxy and a custom group. MATCH is a rule kind, not
    // a target, and a missing target is invalid too.
    const std::vector<Case> cases = {
        {customTestRule(RuleAction::DOMAIN, "a", "DIRECT"), false},
        {customTestRule(RuleAction::DOMAIN, "a", "REJECT"), false},
        {customTestRule(RuleAction::DOMAIN, "a", "hk-1"), false},
        {customTestRule(RuleAction::DOMAIN, "a", "Mine"), false},
        {customTestRule(RuleAction::DOMAIN, "a", "Auto"), true},
        {customTestRule(RuleAction::DOMAIN, "a", "MATCH"), true},
        {customTestRule(RuleAction::DOMAIN, "a", std::nullopt), true},
        // A sub-rule rule is judged by its sub-rule alone.
        {customTestRule(RuleAction::SUB_RULE, "c", "Auto", std::nullopt, "sub-a"), false},
        {customTestRule(RuleAction::SUB_RULE, "c", "DIRECT", std::nullopt, "sub-b"), true},
        {customTestRule(RuleAction::SUB_RULE, "c", "DIRECT", std::nullopt, std::nullopt), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(customRuleInvalid(c.rule, names.ruleTargets, names.subRules), c.invalid)
            << rawValue(c.rule);
    }
}

TEST(CustomRules, LeavingTheEditor)
{
    using Step = EditorSheetStep;
    // The first flag outranks the second: when it is set, going back pops a page even with the
    // second set as well. Only when it is clear does the second decide between closing and asking
    // to save.
    EXPECT_EQ(editorSheetBackStep(true, true), Step::popPage);
    EXPECT_EQ(editorSheetBackStep(false, false), Step::close);
    EXPECT_EQ(editorSheetBackStep(false, true), Step::askSave);
    // A tap differs from going back only while the first flag is set: it asks before leaving
    // instead of popping the page. The other two cases give the same steps as above.
    EXPECT_EQ(editorSheetTapStep(true, false), Step::askLeavePage);
    EXPECT_EQ(editorSheetTapStep(false, false), Step::close);
    EXPECT_EQ(editorSheetTapStep(false, true), Step::askSave);
}

class CustomRulesOrderTest : public test::ListsTest { };

TEST_F(CustomRulesOrderTest, AMoveToTheEndGetsAKeyAfterTheLastAndTheOthersKeepTheirs)
{
    Profile profile = Profile::normal("p", "https://sub.test/1");
    profile.id = 9;
    // The profile is stored before its rules are listened to or written, so that they belong to an
    // existing record.
    testkit::awaitTask(database->profilesDao().put(profile));
    // The callback does nothing; the subscription is held so that the provider stays in use, and
    // keeps its state, for the whole test.
    auto subscription = container->listen(profileCustomRulesProvider(9), [](const auto*, const auto&) {});
    const auto rules = [&] { return carriedList(read(profileCustomRulesProvider(9))); };
    // The first load has to finish before rules are put, or its result could arrive on top of
    // them.
    ASSERT_TRUE(waitUntil([&] { return read(profileCustomRulesProvider(9)).hasValue(); }));
    for (std::int64_t id = 1; id <= 4; ++id) {
        Rule rule = customTestRule(RuleAction::DOMAIN, "d" + std::to_string(id), "DIRECT");
        rule.id = id;
        notifier(profileCustomRulesProvider(9))->put(rule);
    }
    // The writes have to settle before the list is copied, because the copy is the reference for
    // order and keys after the move.
    settle();
    ASSERT_EQ(rules().size(), 4u);
    const std::vector<Rule> before = rules();

    // The target index is counted in the list before the move, so 4 means behind the last of four
    // rules. A list a, b, c, d becomes b, c, d, a.
    notifier(profileCustomRulesProvider(9))->order(0, 4);
    settle();
    const std::vector<Rule> after = rules();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after.back().id, before.front().id);
    // Order keys are texts and compare as such, so the moved rule needs a key greater than that of
    // the former last rule to sort behind it.
    EXPECT_GT(*after.back().order, *before.back().order);
    // The three unmoved rules each shift up by one: the rule at index 1 is now at 0, and so on up
    // to index 3. Their keys must stay the same, so a move rewrites a single rule.
    for (std::size_t i = 1; i < before.size(); ++i) {
        EXPECT_EQ(after[i - 1].id, before[i].id);
        EXPECT_EQ(after[i - 1].order, before[i].order) << "an unmoved rule keeps its key";
    }
}

} // namespace
} // namespace quenzit
