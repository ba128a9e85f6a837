#pragma once

#include "common/time/debouncer.h"
#include "models/kernel/delay.h"
#include "models/kernel/external_provider.h"
#include "models/profile/profile.h"
#include "state/state.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

namespace quenzit {

class CoreController;

// The action controller of the proxy groups: refreshes the group list from the kernel, switches
// the proxy a group uses, records delays, refreshes a kernel provider, and keeps the current
// profile's shown group and unfolded groups. It holds no value; every operation reads and writes
// other holders.
class ProxiesAction : public AutoDisposeNotifierMixin<std::monostate> {
public:
    static constexpr int kGroupAttempts = 3;
    static constexpr std::chrono::milliseconds kGroupRetryDelay {200};

    std::monostate build() override { return {}; }

    // Asks the kernel for the sorted groups (again while the list is empty, three attempts 200 ms
    // apart) and stores them; a failure logs "updateGroups error: ..." and stores an empty list.
    QCoro::Task<> updateGroups();
    void updateGroupsDebounce();
    // Tells the kernel the group's proxy (an empty name releases a pinned one), then closes or
    // resets the connections as the setting says, then asks for a new IP check.
    QCoro::Task<> changeProxy(std::string groupName, std::string proxyName);
    // Debounced per group: a second change in the same group within 600 ms replaces the first,
    // changes in other groups still reach the kernel. A group refresh follows each.
    void changeProxyDebounce(std::string groupName, std::string proxyName);
    void setDelay(const Delay& delay);
    // Empty on success, else the kernel's message; the provider's updating flag is cleared on
    // every path.
    QCoro::Task<std::string> updateProvider(ExternalProvider provider);
    void updateCurrentGroupName(const std::string& groupName);
    void updateCurrentUnfoldSet(std::set<std::string> unfoldSet);

private:
    // The profile of the current id, none without one.
    std::optional<Profile> currentProfile();
    CoreController& controller();
    TimerSource& timers();
    Debouncer& debouncer();

    std::unique_ptr<Debouncer> ownDebouncer_;
};

inline const NotifierProvider<ProxiesAction> proxiesActionProvider {
    "proxiesActionProvider", Lifetime::keepAlive};

} // namespace quenzit
