#pragma once

namespace quenzit {

class HolderRegistry;

// Opens to screens the profiles, scripts, rules, custom groups, each profile's parsed
// configuration and the override checks. Families of one profile are bound by its id as decimal
// text (bindMember("proxyGroupsProvider", "42")); the checks by a list of the id and the checked
// value (bindMember("customOverwriteTargetIsValidProvider", ["42", "DIRECT"])). Lists that load
// are maps of "loading", "value" and "error". Ids reach screens as decimal text, never as numbers.
void registerProfileDataHolders(HolderRegistry& registry);

} // namespace quenzit
