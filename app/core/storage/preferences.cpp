/*
 * Reads and writes the app's own keys in a preferences store that may be absent. The settings and
 * the legacy overrides are read through one JSON helper, and the version falls back to 0. A
 * refused settings save is reported to the caller, while the other writes only log a failure.
 */
#include "core/storage/preferences.h"

#include "common/json/json_decode.h"
#include "common/log/common_print.h"
#include "common/preferences/json_file_preferences_store.h"

namespace quenzit {

Preferences::Preferences(std::unique_ptr<PreferencesStore> store, CredentialStore& credentials)
    : store_(std::move(store))
    , credentials_(credentials)
{ }

std::optional<Json> Preferences::readObject(std::string_view key) const
{
    if (!store_)
        return std::nullopt;
    const std::optional<std::string> text = store_->getString(key);
    if (!text)
        return std::nullopt;
    try {
        Json json = decodeJson(*text);
        if (json.is_object())
            return json;
    } catch (const JsonDecodeError&) { }
    // Both bad JSON and a non-object end here. The stored text is left alone, and the caller sees
    // the same nullopt as for a missing key.
    commonPrint().log("Stored \"" + std::string(key) + "\" is not a JSON object", LogLevel::warning);
    return std::nullopt;
}

std::optional<Json> Preferences::getConfigMap() const
{
    return readObject(kConfigKey);
}

bool Preferences::saveConfig(const Config& config)
{
    if (!store_)
        return false;
    if (!saveDavPassword(config.davProps, credentials_)) {
        commonPrint().log(
            "Settings not saved: the credential store refused the WebDAV password", LogLevel::error);
        return false;
    }
    return store_->setString(kConfigKey, toJson(config).dump());
}

std::int64_t Preferences::getVersion() const
{
    if (!store_)
        return 0;
    // Migration takes 0 for the oldest layout, so a missing version leads to a full conversion of
    // the settings found.
    return store_->getInt(kVersionKey).value_or(0);
}

void Preferences::setVersion()
{
    // A failure is not passed on: the caller carries on with the migrated settings, and a later
    // start may migrate again.
    if (store_ && !store_->setInt(kVersionKey, kCurrentVersion))
        commonPrint().log("The settings version could not be stored", LogLevel::error);
}

std::optional<Json> Preferences::getClashConfigMap() const
{
    return readObject(kClashConfigKey);
}

void Preferences::clearClashConfig()
{
    if (store_ && !store_->remove(kClashConfigKey))
        commonPrint().log("The legacy kernel overrides could not be removed", LogLevel::warning);
}

void Preferences::clearPreferences()
{
    if (store_ && !store_->clear())
        commonPrint().log("The preferences could not be cleared", LogLevel::error);
}

std::unique_ptr<PreferencesStore> openPreferencesStore(const QString& path)
{
    try {
        return JsonFilePreferencesStore::open(path);
    } catch (const PreferencesOpenError& error) {
        commonPrint().log(error.what(), LogLevel::error);
        return nullptr;
    }
}

} // namespace quenzit
