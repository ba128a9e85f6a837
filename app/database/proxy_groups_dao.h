#pragma once

#include "database/database.h"
#include "models/profile/proxy_group.h"

namespace quenzit::db {

// The custom proxy groups of each profile, ordered by their order keys.
class ProxyGroupsDao {
public:
    explicit ProxyGroupsDao(Database& database)
        : m_database(database)
    { }

    Query<std::vector<ProxyGroup>> query(std::int64_t profileId) const;
    Query<std::int64_t> count(std::int64_t profileId) const;

    // Moves a group: one upsert with the given key.
    QCoro::Task<std::int64_t> order(std::int64_t profileId, std::string order, ProxyGroup group);
    // Saves a group with its own key.
    QCoro::Task<std::int64_t> put(std::int64_t profileId, ProxyGroup group);
    // Deletes the profile's groups of that name.
    QCoro::Task<std::int64_t> remove(std::int64_t profileId, std::string name);
    // Deletes the profile's group of that id.
    QCoro::Task<std::int64_t> removeById(std::int64_t profileId, std::int64_t id);

    // Every member named `oldName` in the profile's member lists becomes `newName`; nothing else
    // changes. Returns the number of the profile's groups visited.
    QCoro::Task<std::int64_t> renameProxies(std::int64_t profileId, std::string newName, std::string oldName);
    // Saves a group under a new name in one transaction with what refers to its old one: the
    // profile's custom rules aimed at it and the members of the profile's groups. Either all of it
    // is stored or none.
    QCoro::Task<void> putRenamed(std::int64_t profileId, ProxyGroup group, std::string oldName);

    // Replaces the profile's groups (every group when `profileId` is none) by `groups`, keyed
    // "a0", "a1", ... in list order.
    static void setAllWithBatch(
        std::optional<std::int64_t> profileId, Batch& batch, const std::vector<ProxyGroup>& groups);

private:
    Database& m_database;
};

// The stored columns of a group: its own profile id when it has one, else `profileId`; the given
// order key when there is one, else the group's own.
std::vector<SqlValue> proxyGroupColumns(
    const ProxyGroup& group, std::optional<std::int64_t> profileId, const std::optional<std::string>& order);

} // namespace quenzit::db
