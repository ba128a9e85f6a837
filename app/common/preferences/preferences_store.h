#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

// A key-value store of typed values (texts and integers) that outlives the process. The app's
// settings and the account module's login live here, so whatever persists it keeps the data
// private to the user.
//
// A write reports false when the value could not be made durable; the store then still holds
// what it held before the call.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    // The value under the key, or nullopt when the key is missing or holds another type.
    virtual std::optional<std::string> getString(std::string_view key) const = 0;
    virtual std::optional<std::int64_t> getInt(std::string_view key) const = 0;

    virtual bool setString(std::string_view key, std::string_view value) = 0;
    virtual bool setInt(std::string_view key, std::int64_t value) = 0;
    // True also when the key was missing.
    virtual bool remove(std::string_view key) = 0;
    // Removes every key, other owners' included.
    virtual bool clear() = 0;
};

} // namespace quenzit
