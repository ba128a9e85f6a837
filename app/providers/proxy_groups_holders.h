#pragma once

// The proxy groups a profile defines for its custom override: one list per profile, changed at
// once in memory and written in the background like the other database-backed lists.

#include "models/profile/proxy_group.h"
#include "providers/database_lists.h"

#include <cstdint>
#include <string>

namespace quenzit {

class ProxyGroups : public WithKey<AsyncListNotifier<ProxyGroup>, std::int64_t> {
public:
    AsyncSource<List> build() override;

    // Replaces the group with the same id in place, or appends a new one keyed after the last.
    // A new name another group of the profile bears is refused (false; nothing stored or
    // written). A rename is written in one transaction with the profile's custom-rule targets and
    // member lists that carry the old name. A non-empty icon is recorded for the icon cache.
    bool put(const ProxyGroup& group);
    // Removes the profile's groups of this name; what refers to the name keeps it.
    void del(const std::string& name);
    // Removes the one group of this id (an editor deletes the group it opened, whatever other
    // group shares its name); what refers to its name keeps it.
    void delById(std::int64_t id);
    // Moves the group at `from` to the drop position `to`, counted as the rule lists count it.
    void order(std::size_t from, std::size_t to);
};

extern const NotifierFamily<ProxyGroups, std::int64_t> proxyGroupsProvider;
// The number of the profile's stored groups.
extern const AsyncProviderFamily<std::int64_t, std::int64_t> proxyGroupsCountProvider;

} // namespace quenzit
