#pragma once

#include "common/credentials/credential_store.h"
#include "common/json/json_reader.h"
#include "common/preferences/preferences_store.h"
#include "models/config/config.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace quenzit {

// The app's access to its own keys in the preferences store: the settings record, the layout
// version of the stored data and the legacy kernel overrides. Built over the store that opening
// gave, or over none when opening failed; then every read gives its neutral value and every
// write does nothing, so an unreadable store is never overwritten.
class Preferences {
public:
    static constexpr std::string_view kConfigKey = "config";
    static constexpr std::string_view kVersionKey = "version";
    static constexpr std::string_view kClashConfigKey = "clash_config";
    // The layout of the stored settings and data that this build writes.
    static constexpr std::int64_t kCurrentVersion = 2;

    // `store` may be null (opening failed). The credential store keeps the secrets of the
    // settings record, which never enter the settings text.
    Preferences(std::unique_ptr<PreferencesStore> store, CredentialStore& credentials);

    // Whether the store opened.
    bool isInit() const { return store_ != nullptr; }

    // The stored settings as a JSON object; nullopt when missing, unavailable, not JSON or not an
    // object.
    std::optional<Json> getConfigMap() const;
    // Writes the whole record (its secrets to the credential store, the rest as text). False when
    // the store is unavailable or refused; when the secrets could not be kept, the text is not
    // written either, so the stored settings and secrets still belong together.
    bool saveConfig(const Config& config);

    // The stored layout version; 0 when missing or when the store is unavailable.
    std::int64_t getVersion() const;
    // Stores the current layout version.
    void setVersion();

    // The legacy kernel overrides as a JSON object; nullopt when missing or on any failure.
    std::optional<Json> getClashConfigMap() const;
    // Removes the legacy overrides; failures are only logged.
    void clearClashConfig();
    // Removes every key, the account module's included.
    void clearPreferences();

    const CredentialStore& credentials() const { return credentials_; }
    // The store underneath, shared with the account module's keys; null when opening failed.
    PreferencesStore* store() const { return store_.get(); }

private:
    std::optional<Json> readObject(std::string_view key) const;

    std::unique_ptr<PreferencesStore> store_;
    CredentialStore& credentials_;
};

// Opens the preferences file; null, with the reason in the app log, when it exists but cannot be
// used. The file is then left as it is.
std::unique_ptr<PreferencesStore> openPreferencesStore(const QString& path);

} // namespace quenzit
