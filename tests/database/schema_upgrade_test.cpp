/*
 * Writes database files in the version 1 layout over a plain connection, then opens them through a
 * Database whose upgrade hook runs upgradeSchema. The conversion splits each rule text into
 * columns, gives the links fresh keys and reports texts it cannot read through a callback. The old
 * file has to be written before upgraded() is first used, because that is where the Database comes
 * from. The last test makes the conversion fail and checks that the file still holds its old
 * state.
 */
#include "database/schema_upgrade.h"

#include "database/database.h"
#include "database/rules_dao.h"

#include "dao_test_fixture.h"

using namespace quenzit;
using namespace quenzit::db;
using quenzit::testkit::awaitTask;

namespace {

// A file as the previous release left it: rules kept as kernel rule text in one column.
void writeVersionOne(const std::string& path, const std::vector<std::pair<std::int64_t, std::string>>& rules,
    bool withRulesTable = true)
{
    SqliteConnection connection(path);
    connection.executeScript("CREATE TABLE profile_rule_mapping (id TEXT NOT NULL PRIMARY KEY, profile_id "
                             "INTEGER NULL, rule_id INTEGER "
                             "NOT NULL, scene TEXT NULL, \"order\" TEXT NULL);"
                             "PRAGMA user_version = 1");
    // Without the table the rule list must be empty, since the inserts below would fail.
    if (withRulesTable)
        connection.executeScript("CREATE TABLE rules (id INTEGER NOT NULL PRIMARY KEY, value TEXT NOT NULL)");
    for (const auto& [id, text] : rules) {
        connection.execute({"INSERT INTO rules (id, value) VALUES (?, ?)", {id, text}});
        // Profile and scene are left null, which makes these global links. The key follows the id,
        // so rule 3 gets "a3" and descending key order is descending id order.
        connection.execute({"INSERT INTO profile_rule_mapping (id, rule_id, \"order\") VALUES (?, ?, ?)",
            {std::to_string(id), id, "a" + std::to_string(id)}});
    }
}

class SchemaUpgradeTest : public quenzit::testkit::DatabaseTest {
protected:
    // Rule texts the upgrade reported as unreadable, in the order reported.
    std::vector<std::string> skipped;
    Database& upgraded()
    {
        if (!m_database)
            m_database = std::make_unique<Database>(Database::Options {[p = path()] { return p; },
                [this](SqliteConnection& connection, int from, int to) {
                    upgradeSchema(connection, from, to,
                        [this](std::string_view text, std::string_view) { skipped.emplace_back(text); });
                }});
        return *m_database;
    }
    Rows query(const std::string& sql) { return awaitTask(upgraded().select({sql, {}})); }

private:
    // Declared after skipped, so it is destroyed first and the upgrade callback cannot outlive the
    // vector it fills.
    std::unique_ptr<Database> m_database;
};

} // namespace

TEST_F(SchemaUpgradeTest, VersionOneRulesBecomeColumnsAndLinksGetFreshKeys)
{
    // One text of each shape: a plain rule, one with a trailing parameter, one with commas nested
    // in its content, and one that is no rule.
    writeVersionOne(path(),
        {{1, "DOMAIN-SUFFIX,example.com,Proxy"}, {2, "IP-CIDR,10.0.0.0/8,DIRECT,no-resolve"},
            {3, "AND,((DOMAIN,a.com),(NETWORK,UDP)),REJECT"}, {4, "garbage"}});

    RulesDao dao(upgraded());
    const auto rules = awaitTask(dao.queryGlobalAddedRules().get());
    ASSERT_EQ(rules.size(), 3u);
    // Fresh keys in the order old key descending; the unreadable rule 4 took "a0" before it left.
    EXPECT_EQ(rules[0].id, 3);
    EXPECT_EQ(rules[0].order, "a1");
    EXPECT_EQ(rules[0].ruleAction, RuleAction::AND);
    // The commas inside the parentheses do not split the content; REJECT after the closing one is
    // the target.
    EXPECT_EQ(rules[0].content, "((DOMAIN,a.com),(NETWORK,UDP))");
    EXPECT_EQ(rules[1].id, 2);
    EXPECT_EQ(rules[1].ruleAction, RuleAction::IP_CIDR);
    EXPECT_EQ(rules[1].ruleTarget, "DIRECT");
    EXPECT_TRUE(rules[1].noResolve);
    EXPECT_EQ(rules[2].content, "example.com");
    EXPECT_EQ(skipped, std::vector<std::string> {"garbage"});

    EXPECT_EQ(query("PRAGMA user_version").at(0).integer(0), 2);
    std::vector<std::string> columns;
    for (const auto& row : query("PRAGMA table_info(rules)"))
        columns.push_back(row.text(1));
    // The old value column must be gone, and the position of the new columns counts as well as
    // their names.
    EXPECT_EQ(columns,
        (std::vector<std::string> {"id", "rule_action", "content", "rule_target", "rule_provider", "sub_rule",
            "no_resolve", "src"}));
    // sqlite_master lists tables and indexes alike, so one query covers all three names.
    for (const char* name : {"idx_rule_target", "proxy_groups", "icon_records"})
        EXPECT_EQ(query(std::string("SELECT COUNT(*) FROM sqlite_master WHERE name = '") + name + "'")
                      .at(0)
                      .integer(0),
            1)
            << name;
}

TEST_F(SchemaUpgradeTest, WithoutRulesTableTheNewTableIsCreatedWithoutItsIndex)
{
    writeVersionOne(path(), {}, false);
    EXPECT_EQ(query("SELECT COUNT(*) FROM sqlite_master WHERE name = 'rules'").at(0).integer(0), 1);
    // The index comes only with the conversion of an existing rules table, as the test above
    // shows; a newly created table goes without.
    EXPECT_EQ(query("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_rule_target'").at(0).integer(0), 0);
}

TEST_F(SchemaUpgradeTest, AFailedUpgradeLeavesTheVersionOneFileWhole)
{
    writeVersionOne(path(), {{1, "DOMAIN,a.com,DIRECT"}});
    {
        // A statement of the conversion fails: the index already exists under that name.
        SqliteConnection connection(path());
        connection.executeScript("CREATE INDEX idx_rule_target ON rules (value)");
    }
    EXPECT_THROW(query("SELECT 1"), DatabaseError);
    // A plain connection has no upgrade hook, so it reads the file just as the failed attempt left
    // it.
    SqliteConnection connection(path());
    EXPECT_EQ(connection.userVersion(), 1);
    EXPECT_EQ(connection.query({"SELECT value FROM rules", {}}).at(0).text(0), "DOMAIN,a.com,DIRECT");
    // The version, the old text and the absence of a new table together show that no half-finished
    // upgrade remains.
    EXPECT_EQ(connection.query({"SELECT COUNT(*) FROM sqlite_master WHERE name = 'proxy_groups'", {}})
                  .at(0)
                  .integer(0),
        0);
}
