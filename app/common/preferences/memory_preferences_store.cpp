/*
 * Passes every change through one gate, which counts the attempt and may refuse it before the
 * values are touched, so a refused call leaves them as they were.
 */
#include "common/preferences/memory_preferences_store.h"

namespace quenzit {

bool MemoryPreferencesStore::allowWrite()
{
    // Counted before the refusal is looked at, so refused calls count too.
    ++writeCount_;
    return !refuseWrites_;
}

bool MemoryPreferencesStore::setString(std::string_view key, std::string_view value)
{
    if (!allowWrite())
        return false;
    values_.set(key, Json(std::string(value)));
    return true;
}

bool MemoryPreferencesStore::setInt(std::string_view key, std::int64_t value)
{
    if (!allowWrite())
        return false;
    values_.set(key, Json(value));
    return true;
}

bool MemoryPreferencesStore::remove(std::string_view key)
{
    if (!allowWrite())
        return false;
    values_.remove(key);
    return true;
}

bool MemoryPreferencesStore::clear()
{
    if (!allowWrite())
        return false;
    values_.clear();
    return true;
}

} // namespace quenzit
