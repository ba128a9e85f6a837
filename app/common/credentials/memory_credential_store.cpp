/*
 * Keeps secrets in an ordered map and copies them in and out; one flag makes both storing and
 * removing fail while reading goes on working.
 */
#include "common/credentials/memory_credential_store.h"

namespace quenzit {

std::optional<std::string> MemoryCredentialStore::read(std::string_view name) const
{
    const auto it = secrets_.find(name);
    if (it == secrets_.end())
        return std::nullopt;
    return it->second;
}

bool MemoryCredentialStore::write(std::string_view name, std::string_view secret)
{
    if (refuseWrites_)
        return false;
    secrets_.insert_or_assign(std::string(name), std::string(secret));
    return true;
}

bool MemoryCredentialStore::remove(std::string_view name)
{
    // Refusal comes before the lookup, so even a missing name gives false then.
    if (refuseWrites_)
        return false;
    if (const auto it = secrets_.find(name); it != secrets_.end())
        secrets_.erase(it);
    return true;
}

} // namespace quenzit
