#pragma once

#include "models/profile/profile.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace quenzit {

// The account module's refresh of a profile: the account's own profile from the account's
// subscription, any other from its own URL.
class AccountProfileRefresh {
public:
    virtual ~AccountProfileRefresh() = default;
    virtual QCoro::Task<> updateProfileWithLatestUrl(Profile profile) = 0;
};

// Where the profiles page finds the account module's refresh at the moment it refreshes; the
// account module sets it when it is installed. The page reaches the module only through it, the
// module being a layer above.
void setAccountProfileRefreshLookup(std::function<AccountProfileRefresh*()> lookup);

// The account module's refresh, or none: no lookup set, or the module has none (yet).
AccountProfileRefresh* accountProfileRefresh();

} // namespace quenzit
