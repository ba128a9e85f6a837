/*
 * Checks the two stored forms of a rule, the kernel's comma-separated line and JSON, together with
 * rule ordering and the key of a profile-rule link. Rule::parse and rawValue are tested against
 * each other: fixed lines must come back unchanged, and generated lines must come back as the same
 * rule. Rules without a target are the exception, since their written form has to be refused on
 * reading. The field that holds the payload or the target depends on the kind, and several tests
 * repeat that mapping.
 */
#include "models/profile/profile_rule_link.h"
#include "models/profile/rule.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quenzit {
namespace {

// One line and the fields it should fill. A RULE-SET puts its payload in ruleProvider in place of
// content, and a SUB-RULE puts its last part in subRule in place of ruleTarget.
struct ParseCase {
    const char* text;
    RuleAction kind;
    std::optional<std::string> content;
    std::optional<std::string> ruleProvider;
    std::optional<std::string> ruleTarget;
    std::optional<std::string> subRule;
    bool src;
    bool noResolve;
};

TEST(RuleParse, ReadsKernelRuleLines)
{
    using enum RuleAction;
    const std::optional<std::string> none;
    // The first part is the kind, the last one left after removing parameter words is the target,
    // and what lies between is the payload with its commas kept. With only two parts the last
    // serves as both, so "DOMAIN,a.example" has a.example as content and target. Empty parts are
    // skipped, but a blank one counts and becomes an empty content. An unknown or lower-case kind
    // falls back to DOMAIN. MATCH drops whatever stands before its target. Flags are read for all
    // kinds, even DOMAIN, which does not write them back.
    const ParseCase cases[] = {
        {"IP-CIDR,10.0.0.0/8,DIRECT,no-resolve", IP_CIDR, "10.0.0.0/8", none, "DIRECT", none, false, true},
        {"RULE-SET,ads,REJECT", RULE_SET, none, "ads", "REJECT", none, false, false},
        {"MATCH,DIRECT", MATCH, none, none, "DIRECT", none, false, false},
        {"MATCH,节点选择", MATCH, none, none, "节点选择", none, false, false},
        {"MATCH,old,Proxy", MATCH, none, none, "Proxy", none, false, false},
        {"DOMAIN,a.example", DOMAIN, "a.example", none, "a.example", none, false, false},
        {"GEOIP,CN,DIRECT,src,no-resolve", GEOIP, "CN", none, "DIRECT", none, true, true},
        {"IP-CIDR,,10.0.0.0/8,,DIRECT", IP_CIDR, "10.0.0.0/8", none, "DIRECT", none, false, false},
        {"IP-CIDR, ,10.0.0.0/8", IP_CIDR, "", none, "10.0.0.0/8", none, false, false},
        {"domain-suffix,a,DIRECT", DOMAIN, "a", none, "DIRECT", none, false, false},
        {" DOMAIN-SUFFIX , example.com , Proxy ", DOMAIN_SUFFIX, "example.com", none, "Proxy", none, false,
            false},
        {"DOMAIN,example.com,DIRECT,no-resolve", DOMAIN, "example.com", none, "DIRECT", none, false, true},
        {"SUB-RULE,(NETWORK,tcp),streaming", SUB_RULE, "(NETWORK,tcp)", none, none, "streaming", false,
            false},
        {"AND,((DOMAIN,a.com),(NETWORK,UDP)),REJECT", AND, "((DOMAIN,a.com),(NETWORK,UDP))", none, "REJECT",
            none, false, false},
        {"NOT,((IP-CIDR,1.1.1.1/32,no-resolve)),DIRECT", NOT, "((IP-CIDR,1.1.1.1/32,no-resolve))", none,
            "DIRECT", none, false, false},
        {"DOMAIN-REGEX,^ad[0-9]{1,3}\\.example$,REJECT", DOMAIN_REGEX, "^ad[0-9]{1,3}\\.example$", none,
            "REJECT", none, false, false},
        {"OR,((DST-PORT,80),(SRC-IP-CIDR,10.0.0.0/8)),Proxy,no-resolve", OR,
            "((DST-PORT,80),(SRC-IP-CIDR,10.0.0.0/8))", none, "Proxy", none, false, true},
    };
    for (const auto& c : cases) {
        const Rule rule = Rule::parse(c.text, 7);
        EXPECT_EQ(rule.id, 7) << c.text;
        EXPECT_EQ(rule.ruleAction, c.kind) << c.text;
        EXPECT_EQ(rule.content, c.content) << c.text;
        EXPECT_EQ(rule.ruleProvider, c.ruleProvider) << c.text;
        EXPECT_EQ(rule.ruleTarget, c.ruleTarget) << c.text;
        EXPECT_EQ(rule.subRule, c.subRule) << c.text;
        EXPECT_EQ(rule.src, c.src) << c.text;
        EXPECT_EQ(rule.noResolve, c.noResolve) << c.text;
        // A text line carries no ordering key, so a parsed rule stays unplaced.
        EXPECT_EQ(rule.order, std::nullopt) << c.text;
    }
}

TEST(RuleParse, EmptyTextIsTheEmptyRuleAndTooFewPartsFail)
{
    // Only the truly empty text gives the initial rule with its DIRECT target; a single blank is
    // already refused below.
    const Rule empty = Rule::parse("", 5);
    Rule expected = Rule::init();
    expected.id = 5;
    EXPECT_EQ(empty, expected);
    EXPECT_EQ(empty.ruleTarget, "DIRECT");

    // Parameter words do not count as parts. "MATCH,src,no-resolve" is left with its kind alone,
    // and "src,no-resolve" with nothing.
    for (const char* text : {" ", "DOMAIN", "MATCH,src,no-resolve", ",,,", "src,no-resolve"})
        EXPECT_THROW(Rule::parse(text, 1), RuleTextError) << '"' << text << '"';
}

TEST(RuleParse, WithoutAnIdEachRuleGetsAFreshOne)
{
    // The same text twice must still give two distinct rules, so the id cannot be derived from the
    // line.
    const Rule a = Rule::parse("MATCH,DIRECT");
    const Rule b = Rule::parse("MATCH,DIRECT");
    EXPECT_GT(a.id, 0);
    EXPECT_NE(a.id, b.id);
}

TEST(RuleRawValue, KernelLinesSurviveARoundTrip)
{
    // These lines already have the form rawValue writes: kind, payload, target, then src before
    // no-resolve. That is why the text itself can be compared. The process path shows that a blank
    // after a comma inside the payload survives.
    for (const char* text : {
             "IP-CIDR,10.0.0.0/8,DIRECT,no-resolve",
             "GEOIP,CN,DIRECT,src,no-resolve",
             "RULE-SET,ads,REJECT,no-resolve",
             "SUB-RULE,(AND,((NETWORK,TCP),(DOMAIN,a.com))),streaming",
             "AND,((DOMAIN,a.com),(NETWORK,UDP)),REJECT",
             "OR,((DOMAIN-KEYWORD,ads),(DOMAIN,b.com)),Proxy",
             "NOT,((DST-PORT,22)),DIRECT",
             "DOMAIN-REGEX,^(a|b){2,}\\.com$,REJECT",
             "PROCESS-PATH,C:\\Program Files\\a, b\\app.exe,DIRECT",
         }) {
        EXPECT_EQ(rawValue(Rule::parse(text, 1)), text);
    }
    // A MATCH rule has a target only, also when a stored one still carries a content.
    const Rule match = Rule::parse("MATCH,DIRECT", 1);
    EXPECT_EQ(rawValue(match), "MATCH,DIRECT");
    EXPECT_EQ(Rule::parse(rawValue(match), 1), match);
    // A content set from elsewhere must not reach the line, although parse itself never leaves one
    // on a MATCH rule.
    Rule stored = match;
    stored.content = "Old group";
    EXPECT_EQ(rawValue(stored), "MATCH,DIRECT");
}

TEST(RuleRawValue, ParameterWordsWithBlanksAroundThemAreParameters)
{
    const Rule rule = Rule::parse("IP-CIDR,10.0.0.0/8,DIRECT, no-resolve", 1);
    EXPECT_EQ(rule.ruleTarget, "DIRECT");
    EXPECT_TRUE(rule.noResolve);
    // A parameter word is recognised between payload and target too. Otherwise the content here
    // would hold the word as well as CN.
    const Rule src = Rule::parse("GEOIP,CN, src ,DIRECT", 1);
    EXPECT_EQ(src.content, "CN");
    EXPECT_EQ(src.ruleTarget, "DIRECT");
    EXPECT_TRUE(src.src);
}

// Every line the parser accepts is written back to a line that reads as the same rule. Three
// differences are by design: flags of kinds without parameters are not written, an empty payload
// is written as an empty part, which the parser skips, and a rule without a target is written as
// its kind alone, which the parser refuses.
TEST(RuleRawValue, EveryAcceptedLineRoundTrips)
{
    // The pieces mix kinds, payloads, unbalanced brackets and parameter words with odd blanks, so
    // joined parts give payloads with commas as well as lines that must be refused.
    const std::vector<std::string> pieces
        = {"DOMAIN", "IP-CIDR", "RULE-SET", "SUB-RULE", "MATCH", "AND", "GEOIP", "a.com", "DIRECT", "(A",
            "B)", "", " ", "\t", "src", "no-resolve", " src", "no-resolve ", " no-resolve\t", "x y"};
    // With a fixed seed, and a remainder in place of a library distribution, the same lines are
    // generated on each run and platform, so a failure can be repeated.
    std::mt19937 random(61);
    int checked = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int parts = 1 + static_cast<int>(random() % 7);
        for (int p = 0; p < parts; ++p)
            text += (p ? "," : "") + pieces[random() % pieces.size()];
        Rule first;
        try {
            first = Rule::parse(text, 1);
        } catch (const RuleTextError&) {
            // A refused line has no rule to write back, so it neither fails the test nor counts as
            // checked.
            continue;
        }
        // Payload and target are picked by kind, as parse stores them. Both are references into
        // first, so first must stay unchanged while they are used.
        const auto& payload = first.ruleAction == RuleAction::RULE_SET ? first.ruleProvider : first.content;
        const auto& target = first.ruleAction == RuleAction::SUB_RULE ? first.subRule : first.ruleTarget;
        if (target.value_or("").empty()) {
            ASSERT_THROW(Rule::parse(rawValue(first), 1), RuleTextError) << '"' << text << '"';
            continue;
        }
        // This also passes over MATCH rules, which have no content. Their round trip is checked
        // with the fixed lines above.
        if (payload.value_or("").empty())
            continue;
        Rule expected = first;
        // The written line of such a kind has no flags, so the re-read rule cannot have them
        // either.
        if (!hasParams(first.ruleAction))
            expected.src = expected.noResolve = false;
        const std::string written = rawValue(first);
        ASSERT_EQ(Rule::parse(written, 1), expected) << '"' << text << "\" -> \"" << written << '"';
        ++checked;
    }
    // Guards against a test that passes because nearly all generated lines were refused or
    // skipped.
    EXPECT_GT(checked, 1000);
}

// A rule without a target cannot be written as a line that means it: with an empty last part the
// payload's own last part, or the payload itself, would be read as the target. Written, it is
// refused on reading, so every reader skips it instead of taking another rule.
TEST(RuleRawValue, ARuleWithoutATargetIsSkippedWhenReadBack)
{
    // Builds rules field by field, since parse would not give these combinations. Payload and
    // target go to the same fields that parse would fill for the kind.
    const auto rule
        = [](RuleAction kind, std::optional<std::string> payload, std::optional<std::string> target) {
              Rule made;
              made.ruleAction = kind;
              if (kind == RuleAction::RULE_SET)
                  made.ruleProvider = std::move(payload);
              else
                  made.content = std::move(payload);
              if (kind == RuleAction::SUB_RULE)
                  made.subRule = std::move(target);
              else
                  made.ruleTarget = std::move(target);
              made.noResolve = true;
              return made;
          };
    using enum RuleAction;
    const struct {
        const char* name;
        Rule rule;
    } cases[] = {
        {"payload with commas, empty target", rule(AND, "((DOMAIN,a.com),(NETWORK,UDP))", "")},
        {"payload with commas, no target", rule(DOMAIN_REGEX, "^a{1,3}$", std::nullopt)},
        {"payload with commas, blank target", rule(OR, "((DST-PORT,80),(DST-PORT,443))", "  ")},
        {"single payload, empty target", rule(DOMAIN, "a.com", "")},
        {"parameters but empty target", rule(IP_CIDR, "10.0.0.0/8,x", "")},
        {"rule set without a target", rule(RULE_SET, "ads,more", std::nullopt)},
        {"sub-rule without its name", rule(SUB_RULE, "(AND,((NETWORK,TCP),(DOMAIN,a.com)))", "")},
        {"nothing at all", rule(DOMAIN, std::nullopt, std::nullopt)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An absent, an empty and a blank target are all the same to hasTarget.
        EXPECT_FALSE(hasTarget(c.rule));
        const std::string written = rawValue(c.rule);
        EXPECT_THROW(Rule::parse(written, 1), RuleTextError) << '"' << written << '"';
    }
    // The counterpart: the same kinds of payload with a target present. For a SUB-RULE it is the
    // sub-rule's name that counts.
    EXPECT_TRUE(hasTarget(rule(AND, "((DOMAIN,a.com),(NETWORK,UDP))", "REJECT")));
    EXPECT_TRUE(hasTarget(rule(SUB_RULE, "(NETWORK,tcp)", "streaming")));
}

TEST(RuleRawValue, WritesParameterWordsOnlyForKindsThatTakeThem)
{
    // The two flags stay set through the next three checks, so only the change of kind decides
    // whether they are written.
    Rule rule = Rule::init();
    rule.content = "example.com";
    rule.src = true;
    rule.noResolve = true;
    EXPECT_EQ(rawValue(rule), "DOMAIN,example.com,DIRECT");

    rule.ruleAction = RuleAction::SRC_IP_CIDR;
    EXPECT_EQ(rawValue(rule), "SRC-IP-CIDR,example.com,DIRECT");
    // The source address kinds differ: SRC_IP_CIDR takes no parameter words, SRC_IP_ASN takes
    // both.
    rule.ruleAction = RuleAction::SRC_IP_ASN;
    EXPECT_EQ(rawValue(rule), "SRC-IP-ASN,example.com,DIRECT,src,no-resolve");

    Rule ruleSet;
    ruleSet.ruleAction = RuleAction::RULE_SET;
    ruleSet.ruleProvider = "ads";
    ruleSet.ruleTarget = "REJECT";
    ruleSet.noResolve = true;
    EXPECT_EQ(rawValue(ruleSet), "RULE-SET,ads,REJECT,no-resolve");

    Rule subRule;
    subRule.ruleAction = RuleAction::SUB_RULE;
    subRule.content = "(NETWORK,udp)";
    // A target left on a sub-rule must not appear in its line, where the sub-rule's name takes
    // that place.
    subRule.ruleTarget = "ignored";
    subRule.subRule = "games";
    EXPECT_EQ(rawValue(subRule), "SUB-RULE,(NETWORK,udp),games");
}

TEST(RuleJson, WritesAllNineKeysWithTheKindsNameAndReadsThemBack)
{
    // JSON names the kind with underscores, while the text line uses hyphens. The id is above
    // 2^53, so it also proves that ids do not pass through a double.
    Rule rule = Rule::parse("SRC-IP-CIDR,192.168.0.0/16,DIRECT", 9007199254740993);
    rule.order = "a0";
    const Json json = toJson(rule);
    EXPECT_EQ(json.dump(),
        R"({"id":9007199254740993,"ruleAction":"SRC_IP_CIDR","content":"192.168.0.0/16",)"
        R"("ruleTarget":"DIRECT","ruleProvider":null,"subRule":null,"noResolve":false,)"
        R"("src":false,"order":"a0"})");
    EXPECT_EQ(Rule::fromJson(json), rule);
}

TEST(RuleJson, DefaultsAndFaults)
{
    // An empty object gives id -1 and no target, which differs from Rule::init() with its DIRECT
    // target.
    const Rule defaults = Rule::fromJson(Json::object());
    EXPECT_EQ(defaults.id, -1);
    EXPECT_EQ(defaults.ruleAction, RuleAction::DOMAIN);
    EXPECT_EQ(defaults.ruleTarget, std::nullopt);
    EXPECT_EQ(Rule::fromJson(Json::parse(R"({"id": 12.9})")).id, 12);

    // The hyphenated kind is refused here, whereas parse falls back to DOMAIN for a kind it does
    // not know. Values of the wrong JSON type are not converted.
    for (const char* bad : {R"({"ruleAction": "SRC-IP-CIDR"})", R"({"id": "12"})", R"({"content": 1})",
             R"({"noResolve": "yes"})"})
        EXPECT_THROW(Rule::fromJson(Json::parse(bad)), JsonReadError) << bad;
}

TEST(RuleAutoOrder, KeepsAnExistingKeyAndOtherwisePlacesTheRuleFirst)
{
    // A rule that has a key is returned as it is, even though another first key is passed in.
    Rule placed = Rule::init();
    placed.order = "b5";
    EXPECT_EQ(autoOrder(placed, "a0"), placed);

    Rule unplaced = Rule::init();
    EXPECT_EQ(autoOrder(unplaced, std::nullopt).order, "a0");
    // An empty key counts as unplaced. The new one must sort strictly before "a0" as plain text
    // and must not be empty, or the rule would count as unplaced again.
    unplaced.order = "";
    const Rule moved = autoOrder(unplaced, "a0");
    ASSERT_TRUE(moved.order.has_value());
    EXPECT_LT(*moved.order, "a0");
    EXPECT_FALSE(moved.order->empty());
}

TEST(ProfileRuleLinkKey, JoinsThePresentPartsWithUnderscores)
{
    // Absent parts leave no stray underscore: without a profile id the key is just "34". The
    // ordering key "a0" is not part of it, so moving a link does not change its key.
    const struct {
        ProfileRuleLink link;
        const char* key;
    } cases[] = {
        {{12, 34, RuleScene::disabled, std::nullopt}, "12_34_disabled"},
        {{12, 34, RuleScene::added, "a0"}, "12_34_added"},
        {{std::nullopt, 34, std::nullopt, std::nullopt}, "34"},
        {{12, 34, std::nullopt, std::nullopt}, "12_34"},
        {{std::nullopt, 9007199254740993, RuleScene::custom, std::nullopt}, "9007199254740993_custom"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(key(c.link), c.key);
}

} // namespace
} // namespace quenzit
