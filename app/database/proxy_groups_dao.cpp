/*
 * Stores the proxy groups of each profile and keeps references to a group's name in step when it
 * is renamed. Plain reads and writes are single statements built from the shared column list.
 * Renames run as one job on the worker, because they must read the stored member lists, change
 * them in memory and write them back within one transaction. Replacing all groups only adds
 * statements to a Batch that the caller commits.
 */
#include "database/proxy_groups_dao.h"

#include "common/ids/indexing.h"
#include "database/rules_dao.h"
#include "database/schema.h"
#include "database/value_codec.h"

namespace quenzit::db {

namespace {

// `toProxyGroup` reads these columns by position and `proxyGroupColumns` writes its values in the
// same sequence, so the three must change together.
constexpr const char* kGroupColumns
    = "id, profile_id, name, type, proxies, use, url, interval, timeout, max_failed_times, lazy, "
      "disable_u_d_p, "
      "filter, exclude_filter, exclude_type, expected_status, include_all, include_all_proxies, "
      "include_all_providers, hidden, icon, \"order\"";

// Keeps a missing list apart from an empty one: NULL gives nullopt, while a stored "[]" gives a
// list with no elements. `listValue` makes the same distinction when writing.
std::optional<std::vector<std::string>> optionalList(const Row& row, std::size_t column)
{
    if (auto text = row.optionalText(column))
        return decodeStringList(*text);
    return std::nullopt;
}

SqlValue listValue(const std::optional<std::vector<std::string>>& list)
{
    return list ? SqlValue(encodeStringList(*list)) : sqlNull();
}

ProxyGroup toProxyGroup(const Row& row)
{
    ProxyGroup group;
    group.id = row.integer(0);
    group.profileId = row.optionalInteger(1);
    group.name = row.text(2);
    // An unknown type becomes a DatabaseError, the same kind of error the other decoding failures
    // in this layer use. It fails the whole query, not just this group.
    try {
        group.type = parseGroupType(row.text(3));
    } catch (const std::exception& error) {
        throw DatabaseError(error.what());
    }
    group.proxies = optionalList(row, 4);
    group.use = optionalList(row, 5);
    group.url = row.optionalText(6);
    group.interval = row.optionalInteger(7);
    group.timeout = row.optionalInteger(8);
    group.maxFailedTimes = row.optionalInteger(9);
    group.lazy = row.optionalBoolean(10);
    group.disableUDP = row.optionalBoolean(11);
    group.filter = row.optionalText(12);
    group.excludeFilter = row.optionalText(13);
    group.excludeType = row.optionalText(14);
    group.expectedStatus = row.optionalText(15);
    group.includeAll = row.optionalBoolean(16);
    group.includeAllProxies = row.optionalBoolean(17);
    group.includeAllProviders = row.optionalBoolean(18);
    group.hidden = row.optionalBoolean(19);
    group.icon = row.optionalText(20);
    // Unlike a profile's numeric position, a group's order is a text key, so the database sorts it
    // as text.
    group.order = row.optionalText(21);
    return group;
}

Statement upsertGroup(
    const ProxyGroup& group, std::optional<std::int64_t> profileId, const std::optional<std::string>& order)
{
    return {schema::proxyGroupsTable().upsertStatement(), proxyGroupColumns(group, profileId, order)};
}

// The tables reported as written after a job. A rename that also retargets rules must name both,
// or watched rule queries would go on showing the old name.
const TableSet kGroupTables {std::string(schema::proxyGroups)};
const TableSet kRenameTables {std::string(schema::proxyGroups), std::string(schema::rules)};

// The decoded lists are renamed element by element and encoded again, so any name (quotes,
// backslashes, commas) renames exactly and the stored JSON stays valid. Returns the number of the
// profile's groups visited.
std::int64_t renameMembers(SqliteConnection& connection, std::int64_t profileId, const std::string& newName,
    const std::string& oldName)
{
    const auto rows
        = connection.query({"SELECT id, proxies FROM proxy_groups WHERE profile_id = ?", {profileId}});
    // The rows were all fetched beforehand, so the updates below do not disturb the reading.
    for (const auto& row : rows) {
        auto stored = row.optionalText(1);
        // A group without a list has nothing to rename, yet it still counts as visited.
        if (!stored)
            continue;
        auto members = decodeStringList(*stored);
        bool changed = false;
        for (auto& member : members) {
            // Whole names are compared: renaming "HK" changes the member "HK" but leaves "HK 2"
            // alone.
            if (member == oldName) {
                member = newName;
                changed = true;
            }
        }
        // Only altered lists are written back. With three groups of which one contains the old
        // name, one UPDATE runs and the result is still 3.
        if (changed)
            connection.execute({"UPDATE proxy_groups SET proxies = ? WHERE id = ?",
                {encodeStringList(members), row.integer(0)}});
    }
    return std::int64_t(rows.size());
}

} // namespace

// The two fallbacks run in opposite directions: the group's own profile id wins over `profileId`,
// but a given `order` wins over the group's own.
std::vector<SqlValue> proxyGroupColumns(
    const ProxyGroup& group, std::optional<std::int64_t> profileId, const std::optional<std::string>& order)
{
    // A group carrying profile 4 and order "a1", passed with profile 9 and order "b0", is stored
    // under profile 4 with "b0". With nullopt as the order it keeps "a1".
    return {group.id, sqlOptional(group.profileId ? group.profileId : profileId), group.name,
        std::string(enumText(group.type)), listValue(group.proxies), listValue(group.use),
        sqlOptional(group.url), sqlOptional(group.interval), sqlOptional(group.timeout),
        sqlOptional(group.maxFailedTimes), sqlOptional(group.lazy), sqlOptional(group.disableUDP),
        sqlOptional(group.filter), sqlOptional(group.excludeFilter), sqlOptional(group.excludeType),
        sqlOptional(group.expectedStatus), sqlOptional(group.includeAll),
        sqlOptional(group.includeAllProxies), sqlOptional(group.includeAllProviders),
        sqlOptional(group.hidden), sqlOptional(group.icon), sqlOptional(order ? order : group.order)};
}

// Groups without an order key come last, in no defined sequence among themselves.
Query<std::vector<ProxyGroup>> ProxyGroupsDao::query(std::int64_t profileId) const
{
    Statement statement {std::string("SELECT ") + kGroupColumns
            + " FROM proxy_groups WHERE profile_id = ? ORDER BY \"order\" ASC NULLS LAST",
        {profileId}};
    return {&m_database, std::move(statement), kGroupTables, [](const Rows& rows) {
                std::vector<ProxyGroup> groups;
                groups.reserve(rows.size());
                for (const auto& row : rows)
                    groups.push_back(toProxyGroup(row));
                return groups;
            }};
}

Query<std::int64_t> ProxyGroupsDao::count(std::int64_t profileId) const
{
    Statement statement {"SELECT COUNT(*) FROM proxy_groups WHERE profile_id = ?", {profileId}};
    return {&m_database, std::move(statement), kGroupTables,
        [](const Rows& rows) { return rows.empty() ? std::int64_t(0) : rows.front().integer(0); }};
}

// Saves the whole group, not just its new key, so the other fields must be current too. The id
// returned is the one the group came with; the write's own result is not used.
QCoro::Task<std::int64_t> ProxyGroupsDao::order(std::int64_t profileId, std::string order, ProxyGroup group)
{
    auto statement = upsertGroup(group, profileId, std::move(order));
    co_await m_database.write(std::move(statement), schema::proxyGroups);
    co_return group.id;
}

// Passes no order, so the group keeps the key it carries; one without a key is stored with NULL
// and sorts last.
QCoro::Task<std::int64_t> ProxyGroupsDao::put(std::int64_t profileId, ProxyGroup group)
{
    auto statement = upsertGroup(group, profileId, std::nullopt);
    co_await m_database.write(std::move(statement), schema::proxyGroups);
    co_return group.id;
}

// Deletes every group of the profile with this exact name and gives their number, 0 when there is
// none. Member lists and rules that mention the name are not touched here.
QCoro::Task<std::int64_t> ProxyGroupsDao::remove(std::int64_t profileId, std::string name)
{
    Statement statement {
        "DELETE FROM proxy_groups WHERE profile_id = ? AND name = ?", {profileId, std::move(name)}};
    auto result = co_await m_database.write(std::move(statement), schema::proxyGroups, true);
    co_return result.changes;
}

// The profile id is part of the condition, so the id of another profile's group deletes nothing
// and gives 0.
QCoro::Task<std::int64_t> ProxyGroupsDao::removeById(std::int64_t profileId, std::int64_t id)
{
    Statement statement {"DELETE FROM proxy_groups WHERE profile_id = ? AND id = ?", {profileId, id}};
    auto result = co_await m_database.write(std::move(statement), schema::proxyGroups, true);
    co_return result.changes;
}

// Changes only the member lists, not the name of the group itself or any rule; `putRenamed` does
// all three. The result counts the profile's groups, not the lists that changed.
QCoro::Task<std::int64_t> ProxyGroupsDao::renameProxies(
    std::int64_t profileId, std::string newName, std::string oldName)
{
    std::function<std::int64_t(SqliteConnection&)> job = [profileId, newName = std::move(newName),
                                                             oldName = std::move(oldName)](
                                                             SqliteConnection& connection) {
        std::int64_t visited = 0;
        // The reads and updates share one transaction, so a list that fails to decode halfway also
        // undoes the updates before it.
        connection.transaction([&] { visited = renameMembers(connection, profileId, newName, oldName); });
        return visited;
    };
    // Watchers of the groups run again after the job even when no list contained the old name.
    auto visited = co_await m_database.run<std::int64_t>(std::move(job), kGroupTables);
    co_return visited;
}

// Saves a group under its new name, which `group` already carries, and moves the references from
// `oldName` along with it. All steps commit together, so no reader sees a rule or list naming a
// group that is gone.
QCoro::Task<void> ProxyGroupsDao::putRenamed(std::int64_t profileId, ProxyGroup group, std::string oldName)
{
    std::function<bool(SqliteConnection&)> job =
        [profileId, group = std::move(group), oldName = std::move(oldName)](SqliteConnection& connection) {
            connection.transaction([&] {
                connection.execute(RulesDao::renameCustomRuleTargetStatement(profileId, group.name, oldName));
                renameMembers(connection, profileId, group.name, oldName);
                // Comes last so that the given group has the final say: the member rename may also
                // have rewritten this group's own stored list.
                connection.execute(upsertGroup(group, profileId, std::nullopt));
            });
            // The value carries no meaning; `run` needs a job that returns something.
            return true;
        };
    co_await m_database.run<bool>(std::move(job), kRenameTables);
}

// Replaces the groups of one profile, or of all profiles when no id is given. The delete must be
// added before the upserts, because batch statements run in order and it would otherwise remove
// the new rows.
void ProxyGroupsDao::setAllWithBatch(
    std::optional<std::int64_t> profileId, Batch& batch, const std::vector<ProxyGroup>& groups)
{
    if (profileId)
        batch.add({"DELETE FROM proxy_groups WHERE profile_id = ?", {*profileId}}, schema::proxyGroups, true);
    else
        batch.add({"DELETE FROM proxy_groups", {}}, schema::proxyGroups, true);
    // One fresh key per group, matched by index, replaces whatever order the groups carried. For
    // an empty list only the delete remains in the batch.
    const auto keys = indexing().generateNKeysBetween(int(groups.size()));
    for (std::size_t i = 0; i < groups.size(); ++i)
        batch.add(upsertGroup(groups[i], profileId, keys[i]), schema::proxyGroups);
}

} // namespace quenzit::db
