/*
 * Checks how a clash configuration is read into records and written out, and what the overwrite
 * editor derives from it. One JSON text feeds most tests: they read it, damage a copy of it, or
 * pass the result with custom groups to CustomOverwriteDate::build. That object then answers which
 * rule targets, group members and providers are valid. Reading is all or nothing, and list order
 * is kept, while some of the derived data is compared as sets.
 */
#include "models/profile/clash_config.h"
#include "models/profile/custom_overwrite_date.h"

#include <gtest/gtest.h>

#include <functional>

namespace quenzit {
namespace {

// The provider and sub-rule names are deliberately out of alphabetical order, so a reader that
// sorted them would be caught. The first group has no id and the second has 42, which the test on
// ids relies on.
const char* const configuration = R"({
    "mixed-port": 7890,
    "proxies": [{"name": "hk", "type": "ss", "server": "1.2.3.4"}, {"name": "jp", "type": "vmess"}],
    "proxy-groups": [
        {"name": "Proxy", "type": "select", "proxies": ["hk", "jp"], "use": ["pz"], "expected-status": "200/204",
         "interval": 300.7, "disable-udp": true},
        {"name": "Auto", "type": "url-test", "id": 42, "include-all": true}],
    "rules": ["DOMAIN-SUFFIX,example.com,Proxy", "AND,((NETWORK,UDP),(DST-PORT,443)),REJECT", "MATCH,DIRECT"],
    "proxy-providers": {"pz": {}, "pa": {}, "pm": {}},
    "rule-providers": {"zz": {}, "aa": {}},
    "sub-rules": {"s2": [], "s1": []},
    "proxyTypeMap": {"hk": "ss"}})";

TEST(ClashConfigRead, ReadsTheSevenKeysAndKeepsTheirOrder)
{
    const ClashConfig config = ClashConfig::fromJson(Json::parse(configuration));

    ASSERT_EQ(config.proxies.size(), 2u);
    EXPECT_EQ(config.proxies[1], (Proxy {"jp", "vmess", std::nullopt}));
    ASSERT_EQ(config.proxyGroups.size(), 2u);
    const ProxyGroup& proxy = config.proxyGroups[0];
    EXPECT_EQ(proxy.type, GroupType::Selector);
    EXPECT_EQ(proxy.proxies, (std::vector<std::string> {"hk", "jp"}));
    EXPECT_EQ(proxy.expectedStatus, "200/204");
    // The fraction is cut: 300.7 becomes 300.
    EXPECT_EQ(proxy.interval, 300);
    EXPECT_EQ(proxy.disableUDP, true);
    EXPECT_EQ(proxy.lazy, std::nullopt);
    EXPECT_EQ(proxy.profileId, std::nullopt);
    EXPECT_EQ(proxy.order, std::nullopt);
    EXPECT_EQ(config.proxyGroups[1].type, GroupType::URLTest);
    EXPECT_EQ(config.proxyGroups[1].id, 42);
    ASSERT_EQ(config.rules.size(), 3u);
    // The commas inside the brackets belong to the nested conditions. Comparing the raw text shows
    // that the rule survives parsing without being cut at them.
    EXPECT_EQ(rawValue(config.rules[1]), "AND,((NETWORK,UDP),(DST-PORT,443)),REJECT");
    EXPECT_EQ(config.proxyProviders, (std::vector<std::string> {"pz", "pa", "pm"}));
    EXPECT_EQ(config.ruleProviders, (std::vector<std::string> {"zz", "aa"}));
    EXPECT_EQ(config.subRules, (std::vector<std::string> {"s2", "s1"}));
    EXPECT_EQ(config.proxyTypeMap, (OrderedTextMap {{"hk", "ss"}}));

    // Sections that are missing and sections that are null both read as empty, so neither counts
    // as an error.
    EXPECT_EQ(ClashConfig::fromJson(Json::object()), ClashConfig {});
    EXPECT_EQ(
        ClashConfig::fromJson(Json::parse(R"({"rules": null, "proxy-providers": null})")), ClashConfig {});
}

TEST(ClashConfigRead, EveryReadGivesRulesAndUnnumberedGroupsNewIds)
{
    const Json json = Json::parse(configuration);
    const ClashConfig first = ClashConfig::fromJson(json);
    const ClashConfig second = ClashConfig::fromJson(json);
    // Ids made up during a read are not stable. Two reads of the same text cannot be matched by
    // rule id, nor by group id unless the text supplies one, as the second group does.
    EXPECT_NE(first.rules[0].id, second.rules[0].id);
    EXPECT_NE(first.proxyGroups[0].id, second.proxyGroups[0].id);
    EXPECT_EQ(first.proxyGroups[1].id, second.proxyGroups[1].id);
}

TEST(ClashConfigRead, OneBadEntryFailsTheWholeRead)
{
    // Each entry damages one place and must fail the entire read, not just lose that item.
    // "Selector" is refused here because configuration text uses "select"; the report spelling is
    // no alternative for this reader, although the kernel's Group reader does take "LoadBalance".
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> spoilers {
        {"group without name", [](Json& j) { j["proxy-groups"][0].erase("name"); }},
        {"group of unknown type", [](Json& j) { j["proxy-groups"][0]["type"] = "hash"; }},
        {"group type by report name", [](Json& j) { j["proxy-groups"][0]["type"] = "Selector"; }},
        {"numeric expected status", [](Json& j) { j["proxy-groups"][0]["expected-status"] = 204; }},
        {"member that is no text", [](Json& j) { j["proxy-groups"][0]["proxies"][1] = 2; }},
        {"proxy without type", [](Json& j) { j["proxies"][1].erase("type"); }},
        {"rules not a list", [](Json& j) { j["rules"] = "MATCH,DIRECT"; }},
        {"provider section not a map", [](Json& j) { j["rule-providers"] = Json::array({"aa"}); }},
        {"type map value not a text", [](Json& j) { j["proxyTypeMap"]["hk"] = 1; }},
    };
    for (const auto& [name, spoil] : spoilers) {
        // A fresh copy for each case keeps the damage from piling up.
        Json json = Json::parse(configuration);
        spoil(json);
        EXPECT_THROW(ClashConfig::fromJson(json), JsonReadError) << name;
    }
    // A rule that is valid JSON text but lacks its further parts fails at the next stage, so the
    // error expected is RuleTextError instead of JsonReadError.
    Json shortRule = Json::parse(configuration);
    shortRule["rules"].push_back("DOMAIN");
    EXPECT_THROW(ClashConfig::fromJson(shortRule), RuleTextError);
}

TEST(ClashConfigWrite, WritesRulesAsRecordsAndTheNameLists)
{
    const ClashConfig config = ClashConfig::fromJson(Json::parse(configuration));
    const Json json = toJson(config);
    // The written form is not the input form: rules become objects, and provider sections become
    // lists of names. It cannot be fed back to fromJson, which refuses a list for
    // "rule-providers", as the test above shows.
    EXPECT_EQ(json["rules"][2]["ruleAction"], "MATCH");
    EXPECT_EQ(json["rule-providers"], Json::parse(R"(["zz", "aa"])"));
    EXPECT_EQ(json["proxyTypeMap"], Json::parse(R"({"hk": "ss"})"));
    EXPECT_EQ(json.size(), 7u);
}

TEST(ProxyGroupJson, WritesAll22KeysInOrderWithNulls)
{
    ProxyGroup group;
    // This is 2^53 + 1, the first whole number a double cannot hold. If the id passed through a
    // double on its way out, the text would end in 992.
    group.id = 9007199254740993;
    group.profileId = 5;
    group.name = "Media";
    group.type = GroupType::LoadBalance;
    group.use = std::vector<std::string> {"pz"};
    group.maxFailedTimes = 3;
    group.order = "a1";
    const Json json = toJson(group);
    // Unset fields are written as null rather than left out, and the read below must turn those
    // nulls back into unset fields to get an equal group.
    EXPECT_EQ(json.dump(),
        R"({"profileId":5,"id":9007199254740993,"name":"Media","type":"load-balance","proxies":null,)"
        R"("use":["pz"],"interval":null,"lazy":null,"disable-udp":null,"url":null,"timeout":null,)"
        R"("max-failed-times":3,"filter":null,"exclude-filter":null,"exclude-type":null,)"
        R"("expected-status":null,"include-all":null,"include-all-proxies":null,)"
        R"("include-all-providers":null,"hidden":null,"icon":null,"order":"a1"})");
    EXPECT_EQ(ProxyGroup::fromJson(json), group);
}

// Builds a group with just the fields the validity checks here need. Passing nullopt leaves a list
// unset, which is not the same as passing an empty list.
ProxyGroup customGroup(std::string name, std::optional<std::vector<std::string>> members,
    std::optional<std::vector<std::string>> providers)
{
    ProxyGroup group;
    group.name = std::move(name);
    group.proxies = std::move(members);
    group.use = std::move(providers);
    return group;
}

TEST(CustomOverwriteDateBuild, TargetsAreBuiltInsThenProxiesThenCustomGroupsEachOnce)
{
    // The custom group "hk" has the same name as a proxy, to show that a repeated name is listed
    // once, at its first position: after REJECT and not after Streaming.
    const ClashConfig picture = ClashConfig::fromJson(Json::parse(configuration));
    const auto data = CustomOverwriteDate::build(picture,
        {customGroup("Streaming", std::nullopt, std::nullopt),
            customGroup("hk", std::nullopt, std::nullopt)});
    EXPECT_EQ(data.ruleTargets, (std::vector<std::string> {"DIRECT", "REJECT", "hk", "jp", "Streaming"}));
    // Providers and sub-rules are held as sets, so the file order pz, pa, pm is not kept here,
    // unlike in ClashConfig.
    EXPECT_EQ(data.proxyProviders, (std::set<std::string> {"pa", "pm", "pz"}));
    EXPECT_EQ(data.subRules, (std::set<std::string> {"s1", "s2"}));
    EXPECT_FALSE(data.isValidRuleTarget("Proxy")) << "the profile's own groups are no targets in custom mode";

    // Without a readable configuration the built-in targets and the custom groups remain
    // available, so the editor still has something to offer.
    const auto failed
        = CustomOverwriteDate::build(std::nullopt, {customGroup("Mine", std::nullopt, std::nullopt)});
    EXPECT_EQ(failed.ruleTargets, (std::vector<std::string> {"DIRECT", "REJECT", "Mine"}));
    EXPECT_TRUE(failed.proxies.empty());
}

TEST(CustomOverwriteDateBuild, AnswersTheEditorsValidityQuestions)
{
    const ClashConfig picture = ClashConfig::fromJson(Json::parse(configuration));
    const auto data
        = CustomOverwriteDate::build(picture, {customGroup("Streaming", std::nullopt, std::nullopt)});

    EXPECT_TRUE(data.isValidRuleTarget("Streaming"));
    EXPECT_TRUE(data.isValidRuleTarget("DIRECT"));
    EXPECT_FALSE(data.isValidRuleTarget("direct"));
    EXPECT_TRUE(data.isValidProxyProvider("pm"));
    EXPECT_FALSE(data.isValidProxyProvider("zz")) << "a rule provider is no proxy provider";
    // An empty list is valid because it holds no name that could be unknown.
    EXPECT_TRUE(data.areValidMembers({}));
    EXPECT_TRUE(data.areValidProxyProviders({}));

    // A group is valid when both of its lists are. Members may be proxies, built-ins or custom
    // groups, as the second row mixes them. The last row has an empty member list, so its provider
    // alone makes it fail.
    const struct {
        ProxyGroup group;
        bool valid;
    } groups[] = {
        {customGroup("Empty", std::nullopt, std::nullopt), true},
        {customGroup("Members", std::vector<std::string> {"hk", "REJECT", "Streaming"}, std::nullopt), true},
        {customGroup("Providers", std::nullopt, std::vector<std::string> {"pz", "pa"}), true},
        {customGroup("Unknown member", std::vector<std::string> {"hk", "us"}, std::nullopt), false},
        {customGroup("Unknown provider", std::vector<std::string> {}, std::vector<std::string> {"nowhere"}),
            false},
    };
    for (const auto& [group, valid] : groups)
        EXPECT_EQ(data.isValidGroup(group), valid) << group.name;
}

TEST(CustomOverwriteDateBuild, TargetsCompareAsASet)
{
    CustomOverwriteDate a;
    a.ruleTargets = {"DIRECT", "REJECT", "x"};
    CustomOverwriteDate b = a;
    // The same three names in another order still compare equal; adding a fourth name breaks the
    // equality.
    b.ruleTargets = {"x", "DIRECT", "REJECT"};
    EXPECT_EQ(a, b);
    b.ruleTargets.push_back("y");
    EXPECT_NE(a, b);
}

} // namespace
} // namespace quenzit
