/*
 * Holds one process-wide lookup that runs afresh on each request, so its answer may change between
 * calls.
 */
#include "core/profiles/account_profile_refresh.h"

#include <utility>

namespace quenzit {

namespace {

std::function<AccountProfileRefresh*()>& accountProfileRefreshLookup()
{
    static std::function<AccountProfileRefresh*()> lookup;
    return lookup;
}

} // namespace

void setAccountProfileRefreshLookup(std::function<AccountProfileRefresh*()> lookup)
{
    accountProfileRefreshLookup() = std::move(lookup);
}

AccountProfileRefresh* accountProfileRefresh()
{
    const auto& lookup = accountProfileRefreshLookup();
    // Calling an empty std::function would throw, so an unset lookup is answered with null.
    return lookup ? lookup() : nullptr;
}

} // namespace quenzit
