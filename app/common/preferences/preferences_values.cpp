/*
 * Filters incoming JSON down to texts and integers, and checks the type again on every read,
 * because set() stores whatever value it is given.
 */
#include "common/preferences/preferences_values.h"

namespace quenzit {

PreferencesValues PreferencesValues::fromJson(const Json& object)
{
    PreferencesValues values;
    // Null, an array or a bare value gives an empty set of values, not an error.
    if (!object.is_object())
        return values;
    for (const auto& [key, value] : object.items()) {
        // From {"a": 1, "b": 1.5, "c": true} only a is kept.
        if (value.is_string() || value.is_number_integer())
            values.values_[key] = value;
    }
    return values;
}

std::optional<std::string> PreferencesValues::getString(std::string_view key) const
{
    const auto found = values_.find(key);
    if (found == values_.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::optional<std::int64_t> PreferencesValues::getInt(std::string_view key) const
{
    const auto found = values_.find(key);
    if (found == values_.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<std::int64_t>();
}

void PreferencesValues::set(std::string_view key, Json value)
{
    values_[std::string(key)] = std::move(value);
}

void PreferencesValues::remove(std::string_view key)
{
    const auto found = values_.find(key);
    // The end iterator names no member, so a missing key must not reach erase().
    if (found != values_.end())
        values_.erase(found);
}

} // namespace quenzit
