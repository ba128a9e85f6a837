/*
 * Exercises RulesDao against the fixture's database, awaiting each task before the next step so
 * that reads see the earlier writes. A rule is stored once by id in the rules table, while rows of
 * profile_rule_mapping link it into a list: the global one, or the added, disabled or custom one
 * of a profile. The order key is a string that lives on the link, not on the rule. Results are
 * checked through the DAO's own queries or by raw SQL on the two tables.
 */
#include "database/rules_dao.h"

#include "dao_test_fixture.h"

using namespace quenzit;
using namespace quenzit::db;
using quenzit::testkit::awaitTask;

namespace {

// Every rule gets the same kind, so the tests vary only the id, target, order key and, where it
// matters, the content.
Rule rule(std::int64_t id, std::string target, std::string order, std::string content = "example.com")
{
    Rule r;
    r.id = id;
    r.ruleAction = RuleAction::DOMAIN_SUFFIX;
    r.content = std::move(content);
    r.ruleTarget = std::move(target);
    r.order = std::move(order);
    return r;
}

// Keeps sequence and duplicates, so comparing the result checks the order of a list as well as its
// members.
std::vector<std::int64_t> ids(const std::vector<Rule>& rules)
{
    std::vector<std::int64_t> out;
    for (const auto& r : rules)
        out.push_back(r.id);
    return out;
}

class RulesDaoTest : public quenzit::testkit::DatabaseTest {
protected:
    // Created on the first call and kept for the rest of the test, so successive calls work on one
    // DAO.
    RulesDao& dao()
    {
        if (!m_dao)
            m_dao = std::make_unique<RulesDao>(database());
        return *m_dao;
    }

private:
    std::unique_ptr<RulesDao> m_dao;
};

} // namespace

TEST_F(RulesDaoTest, ListsFollowTheirLinksInKeyOrderAndAddedRulesMergeGlobalThenOwnGreatestFirst)
{
    // Ids and insertion order differ from key order on purpose: sorted by key the global rules
    // read 2, 1, 3, which neither of the other orders would give.
    awaitTask(dao().putGlobalRule(rule(1, "DIRECT", "a1")));
    awaitTask(dao().putGlobalRule(rule(2, "DIRECT", "a0")));
    awaitTask(dao().putGlobalRule(rule(3, "DIRECT", "a2")));
    awaitTask(dao().putProfileAddedRule(7, rule(10, "P", "a0")));
    awaitTask(dao().putProfileAddedRule(7, rule(11, "P", "a1")));
    awaitTask(dao().putProfileAddedRule(8, rule(20, "Q", "a0")));
    awaitTask(dao().putProfileCustomRule(7, rule(30, "G", "a0")));

    EXPECT_EQ(ids(awaitTask(dao().queryGlobalAddedRules().get())), (std::vector<std::int64_t> {2, 1, 3}));
    EXPECT_EQ(ids(awaitTask(dao().queryProfileAddedRules(7).get())), (std::vector<std::int64_t> {10, 11}));
    EXPECT_EQ(ids(awaitTask(dao().queryProfileCustomRules(7).get())), (std::vector<std::int64_t> {30}));
    EXPECT_EQ(awaitTask(dao().profileCustomRulesCount(7).get()), 1);
    EXPECT_EQ(awaitTask(dao().profileCustomRulesCount(9).get()), 0);
    EXPECT_TRUE(awaitTask(dao().queryProfileAddedRules(9).get()).empty());

    // The merged list runs by descending key within each part: globals a2, a1, a0 give 3, 1, 2,
    // then the profile's own a1, a0 give 11, 10. Custom rule 30 stays out of it.
    EXPECT_EQ(ids(awaitTask(dao().queryAddedRules(7).get())), (std::vector<std::int64_t> {3, 1, 2, 11, 10}));
    EXPECT_EQ(ids(awaitTask(dao().queryAddedRules(9).get())), (std::vector<std::int64_t> {3, 1, 2}));

    // A disabled link hides a global rule for that profile only, and removing it brings it back.
    awaitTask(dao().putDisabledLink(7, 1));
    EXPECT_EQ(ids(awaitTask(dao().queryAddedRules(7).get())), (std::vector<std::int64_t> {3, 2, 11, 10}));
    EXPECT_EQ(ids(awaitTask(dao().queryAddedRules(8).get())), (std::vector<std::int64_t> {3, 1, 2, 20}));
    EXPECT_EQ(ids(awaitTask(dao().queryProfileDisabledRules(7).get())), (std::vector<std::int64_t> {1}));
    // The result tells whether a link was there to remove, hence false the second time.
    EXPECT_TRUE(awaitTask(dao().delDisabledLink(7, 1)));
    EXPECT_FALSE(awaitTask(dao().delDisabledLink(7, 1)));
    EXPECT_EQ(ids(awaitTask(dao().queryAddedRules(7).get())), (std::vector<std::int64_t> {3, 1, 2, 11, 10}));
}

TEST_F(RulesDaoTest, PutWritesTheRuleAndItsLinkTogetherEvenWhenTheRuleExists)
{
    awaitTask(dao().putGlobalRule(rule(123, "DIRECT", "a0")));
    awaitTask(dao().putProfileAddedRule(7, rule(123, "REJECT", "a5", "changed.example")));
    const auto links = sql("SELECT id, profile_id, scene, \"order\" FROM profile_rule_mapping ORDER BY id");
    ASSERT_EQ(links.size(), 2u);
    // A global link uses the bare rule id as its own id and leaves profile and scene null.
    EXPECT_EQ(links[0].text(0), "123");
    EXPECT_TRUE(links[0].isNull(1));
    EXPECT_TRUE(links[0].isNull(2));
    // Profile, rule and scene together form the link id, so one rule can sit in several lists
    // without its links colliding.
    EXPECT_EQ(links[1].text(0), "7_123_added");
    EXPECT_EQ(links[1].text(3), "a5");
    const auto rules = sql("SELECT rule_target, content FROM rules");
    // Both links share this one row, so the second put also changes what the global list shows for
    // rule 123.
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].text(0), "REJECT");

    // A fresh connection (row id 0 since open) still writes the link with the rule's current key.
    awaitTask(database().close());
    RulesDao reopened(*new Database({[p = path()] { return p; }, {}}, &database()));
    awaitTask(reopened.putGlobalRule(rule(123, "REJECT", "Zz")));
    EXPECT_EQ(awaitTask(reopened.queryGlobalAddedRules().get()).at(0).order, "Zz");
}

TEST_F(RulesDaoTest, OrderRenameAndDelete)
{
    // The targets are near misses for renaming "A" in profile 7: "A1" is longer, "a" differs in
    // case, rule 4 belongs to another profile and rule 5 to another scene.
    awaitTask(dao().putProfileCustomRule(7, rule(1, "A", "a0")));
    awaitTask(dao().putProfileCustomRule(7, rule(2, "A1", "a1")));
    awaitTask(dao().putProfileCustomRule(7, rule(3, "a", "a2")));
    awaitTask(dao().putProfileCustomRule(8, rule(4, "A", "a0")));
    awaitTask(dao().putProfileAddedRule(7, rule(5, "A", "a0")));

    // The new target comes before the old one, and the result counts the rules changed.
    EXPECT_EQ(awaitTask(dao().renameCustomRuleTarget(7, "B", "A")), 1);
    std::vector<std::string> targets;
    for (const auto& row : sql("SELECT rule_target FROM rules ORDER BY id"))
        targets.push_back(row.text(0));
    EXPECT_EQ(targets, (std::vector<std::string> {"B", "A1", "a", "A", "A"}));

    // Moves rule 1 from a0 to a3, behind rule 2 at a1 and rule 3 at a2.
    EXPECT_EQ(awaitTask(dao().orderProfileCustomRule(7, "a3", 1)), 1);
    EXPECT_EQ(awaitTask(dao().orderProfileCustomRule(7, "a4", 5)), 0); // rule 5 is not a custom rule
    EXPECT_EQ(ids(awaitTask(dao().queryProfileCustomRules(7).get())), (std::vector<std::int64_t> {2, 3, 1}));

    // An empty id list is accepted and deletes nothing.
    awaitTask(dao().delRules({}));
    awaitTask(dao().delRules({2, 5}));
    EXPECT_EQ(ids(awaitTask(dao().queryProfileCustomRules(7).get())), (std::vector<std::int64_t> {3, 1}));
    EXPECT_TRUE(awaitTask(dao().queryProfileAddedRules(7).get()).empty());
}

TEST_F(RulesDaoTest, ReplacingCustomRulesRekeysThemAndDropsUnlinkedRules)
{
    awaitTask(dao().putProfileCustomRule(7, rule(1, "A", "zz")));
    awaitTask(dao().putProfileCustomRule(8, rule(2, "A", "a0")));
    awaitTask(database().batch([](Batch& batch) {
        // The position in the vector decides the new keys, not the keys passed in: sorting by "q"
        // and "b" would put rule 4 first, yet rule 3 gets a0 and rule 4 gets a1.
        RulesDao::setWithBatch(batch, {rule(3, "X", "q"), rule(4, "Y", "b")}, 7);
    }));
    const auto custom = awaitTask(dao().queryProfileCustomRules(7).get());
    ASSERT_EQ(ids(custom), (std::vector<std::int64_t> {3, 4}));
    EXPECT_EQ(custom[0].order, "a0");
    EXPECT_EQ(custom[1].order, "a1");
    EXPECT_EQ(ids(awaitTask(dao().queryProfileCustomRules(8).get())), (std::vector<std::int64_t> {2}));
    // Rule 1 was linked only from the replaced list, so its row goes along with its link.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM rules WHERE id = 1").at(0).integer(0), 0);
}

TEST_F(RulesDaoTest, ResetOrdersGivesEachListFreshKeysGreatestOldKeyFirst)
{
    awaitTask(dao().putProfileAddedRule(7, rule(1, "A", "a5")));
    awaitTask(dao().putProfileAddedRule(7, rule(2, "A", "a9")));
    awaitTask(dao().putProfileCustomRule(7, rule(3, "A", "a1")));
    awaitTask(database().run<int>([](SqliteConnection& connection) {
        RulesDao::resetOrders(connection);
        return 0;
    }));
    std::vector<std::pair<std::string, std::string>> links;
    for (const auto& row : sql("SELECT id, \"order\" FROM profile_rule_mapping ORDER BY \"order\""))
        links.emplace_back(row.text(0), row.text(1));
    // Old keys a9, a5, a1 become a0, a1, a2: the added and custom links share one numbering here,
    // which does not restart for the custom list.
    EXPECT_EQ(links,
        (std::vector<std::pair<std::string, std::string>> {
            {"7_2_added", "a0"}, {"7_1_added", "a1"}, {"7_3_custom", "a2"}}));
}

TEST_F(RulesDaoTest, WatchedListsFollowWritesAndRuleDeletes)
{
    // Declared before the subscription, so it is destroyed after it and the callback's reference
    // stays valid.
    std::vector<std::vector<std::int64_t>> seen;
    auto subscription = dao().queryProfileCustomRules(7).watch(
        [&](Outcome<std::vector<Rule>> outcome) { seen.push_back(ids(outcome.value())); });
    // The first list arrives without any write. Waiting for it keeps rule 1 out of that delivery,
    // so the sequence checked below is fixed.
    ASSERT_TRUE(quenzit::testkit::waitUntil([&] { return seen.size() == 1; }));
    awaitTask(dao().putProfileCustomRule(7, rule(1, "A", "a0")));
    ASSERT_TRUE(quenzit::testkit::waitUntil([&] { return seen.size() == 2; }));
    // The delete names the rule, not the list, and the watcher must still be told.
    awaitTask(dao().delRules({1}));
    ASSERT_TRUE(quenzit::testkit::waitUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<std::vector<std::int64_t>> {{}, {1}, {}}));
}

TEST_F(RulesDaoTest, UnknownStoredKindFailsTheRead)
{
    awaitTask(dao().putGlobalRule(rule(1, "A", "a0")));
    // Raw SQL gets past the DAO, whose rules carry a RuleAction value, to store a kind that has no
    // counterpart there.
    awaitTask(database().write({"UPDATE rules SET rule_action = 'NOPE'", {}}, "rules"));
    EXPECT_THROW(awaitTask(dao().queryGlobalAddedRules().get()), DatabaseError);
}
