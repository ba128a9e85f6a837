/*
 * Checks how profiles, scripts, rules and proxy groups are stored and read back, through their
 * DAOs and through the calls that write several tables at once. Values usually go in through a DAO
 * and come back through its query. Plain SQL steps in where the stored form matters or a row has
 * to be corrupted. The helpers build profiles that differ by id and reduce a result to its ids, so
 * that a comparison shows the order alone.
 */
#include "database/profiles_dao.h"
#include "database/proxy_groups_dao.h"
#include "database/rules_dao.h"

#include "dao_test_fixture.h"

using namespace quenzit;
using namespace quenzit::db;
using quenzit::testkit::awaitTask;

namespace {

Profile profile(std::int64_t id, std::optional<std::int64_t> order = std::nullopt)
{
    auto p = Profile::normal("P" + std::to_string(id), "https://sub.test/" + std::to_string(id));
    p.id = id;
    p.order = order;
    return p;
}

std::vector<std::int64_t> ids(const std::vector<Profile>& profiles)
{
    std::vector<std::int64_t> out;
    for (const auto& p : profiles)
        out.push_back(p.id);
    return out;
}

class ProfilesDaoTest : public quenzit::testkit::DatabaseTest { };

} // namespace

TEST_F(ProfilesDaoTest, ProfilesRoundTripWithTheirEncodings)
{
    auto p = profile(1);
    p.autoUpdateDuration = std::chrono::seconds(86400);
    p.lastUpdateDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'456);
    p.subscriptionInfo = SubscriptionInfo {1, 2, 3, 4};
    // The quotes here and the Japanese text below would come back changed if the JSON columns
    // escaped or encoded them wrongly.
    p.selectedMap.set("Proxy", "Tokyo \"1\"");
    p.selectedMap.set("Auto", "Osaka");
    p.unfoldSet = {"Proxy", "日本"};
    p.overwriteType = OverwriteType::script;
    // This is 2^53 + 1, which a double cannot hold: passing through floating point would turn the
    // final 3 into a 2.
    p.scriptId = 9007199254740993;
    p.currentGroupName = "Proxy";
    awaitTask(database().profilesDao().put(p));

    // 86400 seconds become 86400000, as the column counts milliseconds.
    EXPECT_EQ(
        sql("SELECT auto_update_duration_millis, subscription_info IS NULL FROM profiles").at(0).integer(0),
        86400000);
    const auto stored = awaitTask(database().profilesDao().query().get());
    ASSERT_EQ(stored.size(), 1u);
    auto expected = p;
    // Dates are stored in whole seconds, so the 456 milliseconds are lost and the expected copy is
    // adjusted before the whole records are compared.
    expected.lastUpdateDate = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    EXPECT_EQ(stored[0], expected);

    auto plain = profile(2);
    awaitTask(database().profilesDao().put(plain));
    // Missing subscription info is stored as SQL NULL, not as a JSON text.
    EXPECT_TRUE(sql("SELECT subscription_info FROM profiles WHERE id = 2").at(0).isNull(0));
    EXPECT_EQ(awaitTask(database().profilesDao().query().get()).at(1), plain);
}

TEST_F(ProfilesDaoTest, OrderIsThePositionAndUnorderedProfilesComeLastOldestFirst)
{
    // Orders 0 and 1 put 9 before 4. Profiles 3 and 5 have no order and follow by ascending id,
    // although 5 was stored first.
    for (auto p : {profile(5), profile(3), profile(4, 1), profile(9, 0)})
        awaitTask(database().profilesDao().put(p));
    EXPECT_EQ(
        ids(awaitTask(database().profilesDao().query().get())), (std::vector<std::int64_t> {9, 4, 3, 5}));

    // setAll replaces the whole list and numbers it by position: profile 4 gets order 2 in place
    // of the 7 it came with, and profile 9, which is not in the list, is removed.
    awaitTask(database().profilesDao().setAll({profile(3), profile(5), profile(4, 7)}));
    const auto listed = awaitTask(database().profilesDao().query().get());
    EXPECT_EQ(ids(listed), (std::vector<std::int64_t> {3, 5, 4}));
    EXPECT_EQ(listed[2].order, 2);

    awaitTask(database().profilesDao().setAll({}));
    EXPECT_TRUE(awaitTask(database().profilesDao().query().get()).empty());
}

TEST_F(ProfilesDaoTest, BadStoredValuesFailTheRead)
{
    awaitTask(database().profilesDao().put(profile(1)));
    for (const char* corruption : {"UPDATE profiles SET overwrite_type = 'other'",
             "UPDATE profiles SET selected_map = '[1]'", "UPDATE profiles SET subscription_info = '\"x\"'"}) {
        // Writes the good row again in each round, so every corruption is tested by itself and not
        // on top of the previous one.
        awaitTask(database().profilesDao().put(profile(1)));
        awaitTask(database().write({corruption, {}}, "profiles"));
        EXPECT_THROW(awaitTask(database().profilesDao().query().get()), DatabaseError) << corruption;
    }
}

TEST_F(ProfilesDaoTest, ScriptsGetQueryAndReplace)
{
    const Script a {1, "a", QDateTime::fromSecsSinceEpoch(100)};
    const Script b {2, "b", QDateTime::fromSecsSinceEpoch(200)};
    awaitTask(database().scriptsDao().put(a));
    awaitTask(database().scriptsDao().put(b));
    EXPECT_EQ(awaitTask(database().scriptsDao().get(2).get()), b);
    // An unknown id is an empty result, not an error.
    EXPECT_EQ(awaitTask(database().scriptsDao().get(3).get()), std::nullopt);
    // setAllWithBatch adds its statements to a batch that the caller owns, so the replacement is
    // committed or undone together with whatever else is in that batch. Script 1 is not in the
    // list and goes away.
    awaitTask(database().batch([&](Batch& batch) { ScriptsDao::setAllWithBatch(batch, {b}); }));
    EXPECT_EQ(awaitTask(database().scriptsDao().query().get()), std::vector<Script> {b});
    awaitTask(database().batch([&](Batch& batch) { ScriptsDao::setAllWithBatch(batch, {}); }));
    EXPECT_TRUE(awaitTask(database().scriptsDao().query().get()).empty());
}

TEST_F(ProfilesDaoTest, RestoreWritesEverythingInOneBatchOrNothing)
{
    awaitTask(database().profilesDao().put(profile(1)));
    awaitTask(database().scriptsDao().put({7, "old", QDateTime::fromSecsSinceEpoch(1)}));
    ProxyGroup group;
    group.id = 3;
    group.name = "G";
    awaitTask(database().proxyGroupsDao().put(1, group));

    // Nothing but proxy groups given: nothing is written.
    awaitTask(database().restore({}, {}, {}, {}, {group}));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM scripts").at(0).integer(0), 1);

    auto rule = Rule::parse("DOMAIN,a.com,DIRECT", 11);
    awaitTask(database().restore({profile(2, 0)}, {}, {rule},
        {ProfileRuleLink {std::nullopt, 11, std::nullopt, "zz"},
            ProfileRuleLink {2, 11, RuleScene::added, "zz"}},
        {}));
    // Profile 2 has order 0 and comes first; profile 1 was not in the restore but stays. Scripts
    // and proxy groups are emptied by the same call, although their lists were empty.
    EXPECT_EQ(ids(awaitTask(database().profilesDao().query().get())), (std::vector<std::int64_t> {2, 1}));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM scripts").at(0).integer(0), 0);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM proxy_groups").at(0).integer(0), 0);
    std::vector<std::string> keys;
    for (const auto& row : sql("SELECT id || '=' || \"order\" FROM profile_rule_mapping ORDER BY \"order\""))
        keys.push_back(row.text(0));
    // Both links came with order "zz" but are keyed anew by list position, a0 and then a1. The id
    // is made of the parts that are present: just 11 for the link without profile and scene, and
    // 2_11_added for the other.
    EXPECT_EQ(keys, (std::vector<std::string> {"11=a0", "2_11_added=a1"}));

    // A failing batch writes nothing at all.
    auto broken = profile(3);
    awaitTask(database().write(
        {"CREATE TRIGGER no_scripts BEFORE INSERT ON scripts BEGIN SELECT RAISE(ABORT, 'no'); END", {}},
        "scripts"));
    EXPECT_THROW(
        awaitTask(database().restore({broken}, {{8, "s", QDateTime::fromSecsSinceEpoch(1)}}, {}, {}, {})),
        DatabaseError);
    // The trigger aborts the insert of script 8, so profile 3 from the same restore must be
    // missing too.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM profiles WHERE id = 3").at(0).integer(0), 0);
}

TEST_F(ProfilesDaoTest, CustomDataOfOneProfileLeavesOthersAlone)
{
    ProxyGroup group;
    group.id = 1;
    group.name = "Mine";
    awaitTask(database().setProfileCustomData(8, {group}, {Rule::parse("MATCH,Mine", 2)}));
    group.id = 3;
    // Profile 8 was filled first on purpose: a replacement not limited to one profile would erase
    // its group and rule here. The rule ids differ because the id alone is the primary key of that
    // table.
    awaitTask(database().setProfileCustomData(7, {group}, {Rule::parse("DOMAIN,x.com,Mine", 4)}));
    EXPECT_EQ(awaitTask(database().proxyGroupsDao().count(8).get()), 1);
    EXPECT_EQ(awaitTask(database().rulesDao().queryProfileCustomRules(8).get()).at(0).id, 2);
    EXPECT_EQ(awaitTask(database().rulesDao().queryProfileCustomRules(7).get()).at(0).id, 4);
}

// Quick fill stores the profile's own groups and rules as the custom ones; renaming a group then
// reaches every rule that targets it. A MATCH rule stored with its target doubled as its content,
// as quick fill used to, loses that copy with the rename.
TEST_F(ProfilesDaoTest, QuickFilledRulesFollowTheRenameOfTheirGroup)
{
    ProxyGroup group;
    group.id = 1;
    group.name = "节点选择";
    Rule doubled = Rule::parse("MATCH,节点选择", 4);
    doubled.content = "节点选择";
    // Rule 5 has the group's name as its content but targets DIRECT, so it separates a rename by
    // target from a plain text replacement.
    awaitTask(database().setProfileCustomData(8, {group},
        {Rule::parse("DOMAIN,a.example,节点选择", 2), Rule::parse("MATCH,节点选择", 3), doubled,
            Rule::parse("DOMAIN,节点选择,DIRECT", 5)}));

    ProxyGroup renamed = group;
    renamed.name = "Z节点选择";
    // The record carries the new name, so the old one is passed separately to find the rules that
    // still target it.
    awaitTask(database().proxyGroupsDao().putRenamed(8, renamed, "节点选择"));

    std::vector<std::string> lines;
    for (const Rule& rule : awaitTask(database().rulesDao().queryProfileCustomRules(8).get()))
        lines.push_back(rawValue(rule));
    EXPECT_EQ(lines,
        (std::vector<std::string> {
            "DOMAIN,a.example,Z节点选择", "MATCH,Z节点选择", "MATCH,Z节点选择", "DOMAIN,节点选择,DIRECT"}));
    std::vector<std::string> stored;
    // IFNULL is needed because joining text with NULL gives NULL for the whole line. It also shows
    // that the doubled content became NULL and not an empty text.
    for (const auto& row : sql("SELECT rule_action || ',' || IFNULL(content, '<none>') || ',' || rule_target "
                               "FROM rules ORDER BY id"))
        stored.push_back(row.text(0));
    EXPECT_EQ(stored,
        (std::vector<std::string> {"DOMAIN,a.example,Z节点选择", "MATCH,<none>,Z节点选择",
            "MATCH,<none>,Z节点选择", "DOMAIN,节点选择,DIRECT"}));
}
