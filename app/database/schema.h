#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenzit::db {

struct ColumnDef {
    std::string name;
    std::string type; // "INTEGER" or "TEXT"
    bool nullable = false;
    std::string defaultLiteral; // SQL literal, empty for none
    std::string constraint; // CHECK or REFERENCES clause, empty for none
};

struct TableDef {
    std::string name;
    std::vector<ColumnDef> columns;
    std::vector<std::string> primaryKey;

    // CREATE TABLE IF NOT EXISTS "name" ("col" TYPE NULL|NOT NULL [DEFAULT x] [constraint], ...,
    // PRIMARY KEY ("key"));
    std::string createStatement() const;
    // INSERT of every column that, on a primary-key conflict, updates every column instead.
    std::string upsertStatement() const;
};

struct IndexDef {
    std::string name;
    std::string statement;
};

// The tables and indexes of the current schema, each a constant built once.
namespace schema {
inline constexpr std::string_view profiles = "profiles";
inline constexpr std::string_view scripts = "scripts";
inline constexpr std::string_view rules = "rules";
inline constexpr std::string_view profileRuleLinks = "profile_rule_mapping";
inline constexpr std::string_view proxyGroups = "proxy_groups";
inline constexpr std::string_view iconRecords = "icon_records";

const TableDef& profilesTable();
const TableDef& scriptsTable();
const TableDef& rulesTable();
const TableDef& profileRuleLinksTable();
const TableDef& proxyGroupsTable();
const TableDef& iconRecordsTable();

const IndexDef& idxRuleTarget();
const IndexDef& idxProfileSceneOrder();
const IndexDef& idxProfileNameOrder();
const IndexDef& lastAccessedUrl();

// Every statement that creates the schema, tables then indexes, in creation order.
std::vector<std::string> allSchemaStatements();
} // namespace schema

} // namespace quenzit::db
