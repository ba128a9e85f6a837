#include "providers/proxy_groups_holders.h"

#include "common/time/run_detached.h"
#include "database/icon_records_dao.h"
#include "database/proxy_groups_dao.h"

#include <algorithm>
#include <optional>

namespace quenzit {

AsyncSource<ProxyGroups::List> ProxyGroups::build()
{
    return listStream(database().proxyGroupsDao().query(key()));
}

bool ProxyGroups::put(const ProxyGroup& group)
{
    const List snapshot = currentList();
    const auto found = std::find_if(
        snapshot.begin(), snapshot.end(), [&group](const ProxyGroup& each) { return each.id == group.id; });
    const bool isNew = found == snapshot.end();
    const std::optional<std::string> oldName
        = !isNew && found->name != group.name ? std::optional<std::string>(found->name) : std::nullopt;
    // Two groups of one name would both go with a delete by name and reach the kernel as a
    // duplicate, so a rename is held to the same rule as a new group.
    if (isNew || oldName) {
        const bool taken = std::any_of(snapshot.begin(), snapshot.end(),
            [&group](const ProxyGroup& each) { return each.id != group.id && each.name == group.name; });
        if (taken) {
            return false;
        }
    }

    if (group.icon && !group.icon->empty()) {
        runDetached(database().iconRecordsDao().put(*group.icon));
    }

    ProxyGroup stored = group;
    if (isNew) {
        stored.order = indexing().generateKeyBetween(
            snapshot.empty() ? std::nullopt : orderKeyOf(snapshot.back()), std::nullopt);
    }
    std::vector<ProxyGroup> next = snapshot;
    if (isNew) {
        next.push_back(stored);
    } else {
        next[static_cast<std::size_t>(found - snapshot.begin())] = stored;
    }
    changeFrom(snapshot, std::move(next), [this, stored, oldName] {
        auto& dao = database().proxyGroupsDao();
        // The references move with the name in the same transaction as the group, so a refused
        // write never leaves them pointing at a name no group bears.
        return oldName ? dao.putRenamed(key(), stored, *oldName) : discardResult(dao.put(key(), stored));
    });
    return true;
}

void ProxyGroups::del(const std::string& name)
{
    std::vector<ProxyGroup> next = currentList();
    std::erase_if(next, [&name](const ProxyGroup& each) { return each.name == name; });
    change(std::move(next),
        [this, name] { return discardResult(database().proxyGroupsDao().remove(key(), name)); });
}

void ProxyGroups::delById(std::int64_t id)
{
    std::vector<ProxyGroup> next = currentList();
    std::erase_if(next, [id](const ProxyGroup& each) { return each.id == id; });
    change(std::move(next),
        [this, id] { return discardResult(database().proxyGroupsDao().removeById(key(), id)); });
}

void ProxyGroups::order(std::size_t from, std::size_t to)
{
    moveAndWrite(from, to, [this](std::string order, ProxyGroup group) {
        return discardResult(database().proxyGroupsDao().order(key(), std::move(order), std::move(group)));
    });
}

const NotifierFamily<ProxyGroups, std::int64_t> proxyGroupsProvider {
    "proxyGroupsProvider", Lifetime::autoDispose};
const AsyncProviderFamily<std::int64_t, std::int64_t> proxyGroupsCountProvider {"proxyGroupsCountProvider",
    Lifetime::autoDispose, [](Ref& ref, const std::int64_t& profileId) -> AsyncSource<std::int64_t> {
        return queryStream(ref.read(databaseProvider)->proxyGroupsDao().count(profileId));
    }};

} // namespace quenzit
