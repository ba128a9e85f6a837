#include "core/storage/migration.h"

#include "common/ids/snowflake.h"
#include "common/log/common_print.h"
#include "core/storage/old_settings_conversion.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <string>
#include <variant>

namespace quenzit {

namespace {

// The converted data, or the failure's message: errors cross the thread as data.
using ConversionOutcome = std::variant<MigrationData, std::string>;

QFuture<ConversionOutcome> convertOnWorker(
    Json map, ConversionHomes homes, Migration::IdSource newId, const Clock& clock)
{
    return QtConcurrent::run([map = std::move(map), homes = std::move(homes), newId = std::move(newId),
                                 &clock]() mutable -> ConversionOutcome {
        try {
            if (!newId) {
                // A generator that lives on this worker only; start-up makes no other ids
                // while it waits for the conversion.
                auto generator = std::make_shared<Snowflake>(systemClock());
                newId = [generator] { return generator->id(); };
            }
            return convertOldSettings(std::move(map), homes, newId, clock);
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    });
}

bool holdsValue(const Json& map, std::string_view key)
{
    const auto found = map.find(key);
    return found != map.end() && !found->is_null();
}

} // namespace

Migration::Migration(Preferences& preferences, const AppPath& appPath, const Clock& clock, IdSource newId)
    : preferences_(preferences)
    , appPath_(appPath)
    , clock_(clock)
    , newId_(std::move(newId))
{ }

QCoro::Task<MigrationData> Migration::oldToNowTask(Json map)
{
    const QString home = appPath_.homeDirPath();
    ConversionHomes homes {.source = home, .target = home};
    QFuture<ConversionOutcome> converting = convertOnWorker(std::move(map), std::move(homes), newId_, clock_);
    ConversionOutcome outcome = co_await converting;
    if (auto* message = std::get_if<std::string>(&outcome))
        throw MigrationError(*message);
    co_return std::move(std::get<MigrationData>(outcome));
}

QCoro::Task<Config> Migration::migrationIfNeeded(std::optional<Json> map, Callback callback)
{
    const std::int64_t stored = preferences_.getVersion();
    storedVersion_ = stored;
    std::int64_t version = stored;

    if (version == Preferences::kCurrentVersion) {
        if (!map)
            co_return Config {};
        try {
            Config config = Config::fromJson(*map, preferences_.credentials());
            // Older builds kept the WebDAV password in the settings text; one save moves it to
            // the credential store.
            if (settingsHoldDavPassword(*map) && !preferences_.saveConfig(config))
                commonPrint().log("Settings still hold the WebDAV password in the clear", LogLevel::warning);
            co_return config;
        } catch (const std::exception& error) {
            // Unreadable current settings that carry an old section name are old settings that an
            // interrupted migration stored under the current version.
            if (!holdsValue(*map, "proxiesStyle")) {
                commonPrint().log(
                    std::string("Stored settings unreadable: ") + error.what(), LogLevel::error);
                throw LocalDataDamagedError();
            }
        }
        version = 0;
    }

    MigrationData data;
    data.configMap = std::move(map);
    bool clashConfigMoved = false;
    if (version == 0 && data.configMap) {
        if (std::optional<Json> clashConfig = preferences_.getClashConfigMap()) {
            (*data.configMap)["patchClashConfig"] = std::move(*clashConfig);
            clashConfigMoved = true;
        }
        Json oldMap = std::move(*data.configMap);
        QCoro::Task<MigrationData> converting = oldToNowTask(std::move(oldMap));
        data = co_await std::move(converting);
    }
    if (version < Preferences::kCurrentVersion)
        migrateThemeModeToSystem(data.configMap);

    QCoro::Task<Config> storing = callback(std::move(data));
    Config config = co_await std::move(storing);
    preferences_.setVersion();
    // Removed only now: a start whose migration failed finds the old overrides again.
    if (clashConfigMoved)
        preferences_.clearClashConfig();
    co_return config;
}

void migrateThemeModeToSystem(std::optional<Json>& map)
{
    if (!map || !map->is_object())
        return;
    const auto theme = map->find("themeProps");
    if (theme == map->end() || theme->is_null()) {
        (*map)["themeProps"] = Json {{"themeMode", "system"}};
        return;
    }
    if (!theme->is_object())
        return;
    const auto mode = theme->find("themeMode");
    if (mode == theme->end() || mode->is_null() || *mode == "light")
        (*theme)["themeMode"] = "system";
}

} // namespace quenzit
