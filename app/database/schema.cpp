/*
 * Defines the SQLite tables and indexes as data and turns the table definitions into SQL text.
 * Small column helpers fill each `TableDef`, from which `createStatement` and `upsertStatement`
 * derive their text, so a column added to a definition reaches both. The order of the columns is
 * therefore a contract: code that binds values to an upsert must supply them in the same order.
 * `allSchemaStatements` gathers the create statements for a new database.
 */
#include "database/schema.h"

namespace quenzit::db {

namespace {

// Quoting is needed because `order` is a column name here and also an SQL keyword. The name itself
// must not contain a double quote.
std::string quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

ColumnDef integer(std::string name, bool nullable = false, std::string constraint = {})
{
    return {std::move(name), "INTEGER", nullable, {}, std::move(constraint)};
}

ColumnDef text(std::string name, bool nullable = false, std::string constraint = {})
{
    return {std::move(name), "TEXT", nullable, {}, std::move(constraint)};
}

// The third argument is a default literal, unlike the constraint taken by `integer` and `text`,
// and the second means nullable, not a default of true. A CHECK that evaluates to null passes in
// SQLite, so a nullable column accepts 0, 1 and null.
ColumnDef boolean(const std::string& name, bool nullable = false, std::string defaultLiteral = {})
{
    return {name, "INTEGER", nullable, std::move(defaultLiteral), "CHECK (" + quoted(name) + " IN (0, 1))"};
}

} // namespace

// For `scripts` the column part reads "id" INTEGER NOT NULL, "label" TEXT NOT NULL,
// "last_update_time" INTEGER NOT NULL. `primaryKey` must not be empty, as PRIMARY KEY () is not
// valid SQL.
std::string TableDef::createStatement() const
{
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(name) + " (";
    for (const auto& column : columns) {
        sql += quoted(column.name) + " " + column.type + (column.nullable ? " NULL" : " NOT NULL");
        if (!column.defaultLiteral.empty())
            sql += " DEFAULT " + column.defaultLiteral;
        if (!column.constraint.empty())
            sql += " " + column.constraint;
        // The comma can follow the last column too, because the primary key clause comes after it.
        sql += ", ";
    }
    sql += "PRIMARY KEY (";
    for (std::size_t i = 0; i < primaryKey.size(); ++i)
        sql += (i ? ", " : "") + quoted(primaryKey[i]);
    sql += "));";
    return sql;
}

// For `icon_records` this gives two placeholders, ON CONFLICT ("url"), and an update that sets
// both columns from `excluded`, the row that failed to insert. Updating in place keeps the
// existing row, so ON DELETE CASCADE does not fire as it could with a delete and reinsert.
std::string TableDef::upsertStatement() const
{
    std::string names, placeholders, updates, keys;
    for (const auto& column : columns) {
        const bool first = names.empty();
        names += (first ? "" : ", ") + quoted(column.name);
        placeholders += first ? "?" : ", ?";
        updates += (first ? "" : ", ") + quoted(column.name) + " = excluded." + quoted(column.name);
    }
    for (const auto& key : primaryKey)
        keys += (keys.empty() ? "" : ", ") + quoted(key);
    return "INSERT INTO " + quoted(name) + " (" + names + ") VALUES (" + placeholders + ") ON CONFLICT ("
        + keys + ") DO UPDATE SET " + updates;
}

namespace schema {

// `order` is an integer here, whereas links and proxy groups keep a text key. `script_id` has no
// REFERENCES clause, so the database does not tie it to `scripts`.
const TableDef& profilesTable()
{
    static const TableDef table {std::string(profiles),
        {
            integer("id"),
            text("label"),
            text("current_group_name", true),
            text("url"),
            integer("last_update_date", true),
            text("overwrite_type"),
            integer("script_id", true),
            integer("auto_update_duration_millis"),
            text("subscription_info", true),
            boolean("auto_update"),
            text("selected_map"),
            text("unfold_set"),
            integer("order", true),
        },
        {"id"}};
    return table;
}

const TableDef& scriptsTable()
{
    static const TableDef table {
        std::string(scripts), {integer("id"), text("label"), integer("last_update_time")}, {"id"}};
    return table;
}

// There is no order or profile column: both belong to the link, which lets several lists share one
// rule.
const TableDef& rulesTable()
{
    static const TableDef table {std::string(rules),
        {
            integer("id"),
            text("rule_action"),
            text("content", true),
            text("rule_target", true),
            text("rule_provider", true),
            text("sub_rule", true),
            boolean("no_resolve", false, "0"),
            boolean("src", false, "0"),
        },
        {"id"}};
    return table;
}

// A null `profile_id` marks a global link. Both references cascade, so with foreign keys enforced
// a link disappears with its profile or its rule. The text `id` is computed by the caller and is
// what makes a link unique.
const TableDef& profileRuleLinksTable()
{
    static const TableDef table {std::string(profileRuleLinks),
        {
            text("id"),
            integer("profile_id", true, "REFERENCES profiles (id) ON DELETE CASCADE"),
            integer("rule_id", false, "REFERENCES rules (id) ON DELETE CASCADE"),
            text("scene", true),
            text("order", true),
        },
        {"id"}};
    return table;
}

// Only `id` is unique, so a profile can hold several groups with the same name. The nullable flags
// can store null as a third state beside 0 and 1.
const TableDef& proxyGroupsTable()
{
    static const TableDef table {std::string(proxyGroups),
        {
            integer("id"),
            integer("profile_id", true, "REFERENCES profiles (id) ON DELETE CASCADE"),
            text("name"),
            text("type"),
            text("proxies", true),
            text("use", true),
            text("url", true),
            integer("interval", true),
            integer("timeout", true),
            integer("max_failed_times", true),
            boolean("lazy", true),
            boolean("disable_u_d_p", true),
            text("filter", true),
            text("exclude_filter", true),
            text("exclude_type", true),
            text("expected_status", true),
            boolean("include_all", true),
            boolean("include_all_proxies", true),
            boolean("include_all_providers", true),
            boolean("hidden", true),
            text("icon", true),
            text("order", true),
        },
        {"id"}};
    return table;
}

const TableDef& iconRecordsTable()
{
    static const TableDef table {std::string(iconRecords), {text("url"), integer("last_accessed")}, {"url"}};
    return table;
}

// Suits the rename of rule targets, which looks rules up by `rule_target`.
const IndexDef& idxRuleTarget()
{
    static const IndexDef index {"idx_rule_target", "CREATE INDEX idx_rule_target ON rules (rule_target)"};
    return index;
}

// Rows with equal profile and scene lie in key order in this index, which fits the filter and sort
// that `RulesDao` uses for a profile's list.
const IndexDef& idxProfileSceneOrder()
{
    static const IndexDef index {"idx_profile_scene_order",
        "CREATE INDEX idx_profile_scene_order ON profile_rule_mapping (profile_id, scene, \"order\")"};
    return index;
}

const IndexDef& idxProfileNameOrder()
{
    static const IndexDef index {"idx_profile_name_order",
        "CREATE INDEX idx_profile_name_order ON proxy_groups (profile_id, name, \"order\")"};
    return index;
}

const IndexDef& lastAccessedUrl()
{
    static const IndexDef index {
        "last_accessed_url", "CREATE INDEX last_accessed_url ON icon_records (last_accessed, url)"};
    return index;
}

// Tables come first because an index can only be created on an existing table. The table
// statements tolerate a table that is already there, but the index statements have no IF NOT
// EXISTS, so running the list again on the same database fails at the first index.
std::vector<std::string> allSchemaStatements()
{
    return {
        profilesTable().createStatement(),
        scriptsTable().createStatement(),
        rulesTable().createStatement(),
        profileRuleLinksTable().createStatement(),
        proxyGroupsTable().createStatement(),
        iconRecordsTable().createStatement(),
        idxRuleTarget().statement,
        idxProfileSceneOrder().statement,
        idxProfileNameOrder().statement,
        lastAccessedUrl().statement,
    };
}

} // namespace schema
} // namespace quenzit::db
