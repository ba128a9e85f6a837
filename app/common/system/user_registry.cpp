/*
 * Keeps registry values in nested maps, key first and then value name, and on Windows also hands
 * out the process-wide real registry. Each write runs the failWrite hook before touching the maps,
 * so a hook that throws leaves them unchanged.
 */
#include "common/system/user_registry.h"

namespace quenzit {

void MemoryUserRegistry::setString(const QString& key, const QString& name, const QString& value)
{
    if (failWrite)
        failWrite(key);
    keys_[key][name] = value;
}

std::optional<QString> MemoryUserRegistry::string(const QString& key, const QString& name)
{
    const auto found = keys_.find(key);
    if (found == keys_.end())
        return std::nullopt;
    const auto value = found->second.find(name);
    // A value of the other type counts as missing; without the check std::get would throw.
    if (value == found->second.end() || !std::holds_alternative<QString>(value->second))
        return std::nullopt;
    return std::get<QString>(value->second);
}

std::optional<std::uint32_t> MemoryUserRegistry::dword(const QString& key, const QString& name)
{
    const auto found = keys_.find(key);
    if (found == keys_.end())
        return std::nullopt;
    const auto value = found->second.find(name);
    if (value == found->second.end() || !std::holds_alternative<std::uint32_t>(value->second))
        return std::nullopt;
    return std::get<std::uint32_t>(value->second);
}

void MemoryUserRegistry::deleteValue(const QString& key, const QString& name)
{
    // Runs even when there is nothing to delete, so a refusal does not depend on what is stored.
    if (failWrite)
        failWrite(key);
    const auto found = keys_.find(key);
    if (found == keys_.end())
        return;
    found->second.erase(name);
    // An emptied key goes too, so keys() lists only keys that still hold a value.
    if (found->second.empty())
        keys_.erase(found);
}

void MemoryUserRegistry::setDword(const QString& key, const QString& name, std::uint32_t value)
{
    if (failWrite)
        failWrite(key);
    keys_[key][name] = value;
}

#ifdef _WIN32
UserRegistry& userRegistry()
{
    static const std::unique_ptr<UserRegistry> registry = makeWindowsUserRegistry();
    return *registry;
}
#endif

} // namespace quenzit
