#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

// Secrets that must never appear in the settings text live here: the operating system's
// protected per-user storage on Windows, an in-memory stand-in elsewhere.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // The secret stored under the name, or nullopt when none is.
    virtual std::optional<std::string> read(std::string_view name) const = 0;
    // Stores or replaces the secret; false when the storage refused it.
    virtual bool write(std::string_view name, std::string_view secret) = 0;
    // Removes the secret; true also when none was stored.
    virtual bool remove(std::string_view name) = 0;
};

} // namespace quenzit
