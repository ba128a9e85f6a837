#include "core/storage/migrated_data_store.h"

namespace quenzit {

Migration::Callback storeMigratedData(db::Database& database, Preferences& preferences)
{
    return [&database, &preferences](MigrationData data) -> QCoro::Task<Config> {
        const Json map = data.configMap ? *data.configMap : Json(nullptr);
        Config config = Config::realFromJson(map, preferences.credentials());
        QCoro::Task<void> restoring = database.restore(std::move(data.profiles), std::move(data.scripts),
            std::move(data.rules), std::move(data.links), std::move(data.proxyGroups));
        // The settings are saved only once the records are stored: saved settings of today's
        // layout beside a failed restore would make the next start convert them as old ones.
        co_await std::move(restoring);
        // Going on would stamp the version and drop the legacy keys while the settings were never
        // written: the next start would then read defaults in place of the user's settings. A
        // store that did not open refuses every save; that start goes on to the question about
        // the unreadable file, which ends it either way.
        if (!preferences.saveConfig(config) && preferences.isInit())
            throw MigrationError("The migrated settings could not be saved");
        co_return config;
    };
}

} // namespace quenzit
