/*
 * Brings a database below schema version 2 up to the current layout and leaves one at 2 or above
 * untouched. It creates the added tables, has RulesDao reset its orders, then splits the single
 * text of each old rule into separate columns. That last step adds the new columns, parses each
 * row into them and drops the old text column once the rows are done.
 */
#include "database/schema_upgrade.h"

#include "database/rules_dao.h"
#include "database/schema.h"
#include "models/profile/rule.h"

namespace quenzit::db {

namespace {

void migrateRules(
    SqliteConnection& connection, const std::function<void(std::string_view, std::string_view)>& skipped)
{
    bool hasTable = false;
    bool converted = false;
    // table_info gives one row per column, with the name at position 1, and no rows at all for a
    // missing table, so hasTable then stays false.
    for (const auto& column : connection.query({"PRAGMA table_info(rules)", {}})) {
        hasTable = true;
        converted = converted || column.text(1) == "rule_action";
    }
    if (!hasTable) {
        connection.executeScript(schema::rulesTable().createStatement());
        return;
    }
    if (converted)
        return;

    for (const char* statement : {
             "ALTER TABLE rules ADD COLUMN rule_action TEXT NOT NULL DEFAULT \"\"",
             "ALTER TABLE rules ADD COLUMN content TEXT",
             "ALTER TABLE rules ADD COLUMN rule_target TEXT",
             "ALTER TABLE rules ADD COLUMN rule_provider TEXT",
             "ALTER TABLE rules ADD COLUMN sub_rule TEXT",
             "ALTER TABLE rules ADD COLUMN no_resolve INTEGER NOT NULL DEFAULT 0",
             "ALTER TABLE rules ADD COLUMN src INTEGER NOT NULL DEFAULT 0",
         })
        connection.executeScript(statement);

    // query has collected all rows before the loop starts, so the updates and deletes inside it
    // cannot disturb the reading.
    for (const auto& row : connection.query({"SELECT id, value FROM rules", {}})) {
        const auto id = row.integer(0);
        const auto text = row.optionalText(1).value_or("");
        try {
            auto rule = Rule::parse(text, id);
            auto columns = ruleColumns(rule);
            columns.erase(columns.begin()); // the id goes last, into the WHERE clause
            columns.emplace_back(id);
            // Without its id, ruleColumns must leave seven values in the order of the SET list;
            // with the id they fill the eight placeholders, and bind throws on any other count.
            connection.execute(
                {"UPDATE rules SET rule_action = ?, content = ?, rule_target = ?, rule_provider = ?, "
                 "sub_rule = ?, no_resolve = ?, src = ? WHERE id = ?",
                    std::move(columns)});
        } catch (const std::exception& error) {
            // A rule that cannot be read would fail every later read of its lists: leave it out.
            skipped(text, error.what());
            connection.execute({"DELETE FROM rules WHERE id = ?", {id}});
            connection.execute({"DELETE FROM profile_rule_mapping WHERE rule_id = ?", {id}});
        }
    }
    connection.executeScript("ALTER TABLE rules DROP COLUMN value");
    connection.executeScript(schema::idxRuleTarget().statement);
}

} // namespace

void upgradeSchema(SqliteConnection& connection, int oldVersion, int newVersion,
    const std::function<void(std::string_view, std::string_view)>& skipped)
{
    (void)newVersion;
    if (oldVersion >= 2)
        return;
    connection.executeScript(schema::proxyGroupsTable().createStatement());
    connection.executeScript(schema::iconRecordsTable().createStatement());
    connection.executeScript(schema::profileRuleLinksTable().createStatement());
    RulesDao::resetOrders(connection);
    migrateRules(connection, skipped);
}

} // namespace quenzit::db
