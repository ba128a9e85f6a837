#pragma once

#include "common/files/app_path.h"
#include "common/json/json_reader.h"
#include "common/time/clock.h"
#include "core/storage/preferences.h"
#include "models/config/config.h"
#include "models/config/migration_data.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

namespace quenzit {

// The stored settings cannot be read and are not of an older layout either; start-up cannot go
// on without a reset.
class LocalDataDamagedError : public std::runtime_error {
public:
    static constexpr const char* kMessage = "Local data is damaged. A reset is required to fix this issue.";
    LocalDataDamagedError()
        : std::runtime_error(kMessage)
    { }
};

// Converting older stored data failed; the message is the failure's own.
class MigrationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Brings what an older version of the app stored up to the current layout, once per start.
class Migration {
public:
    // Receives the migrated data, stores it and gives back the settings record to run with.
    using Callback = std::function<QCoro::Task<Config>(MigrationData)>;
    using IdSource = std::function<std::int64_t()>;

    // `newId` makes the ids of converted records; it is called on a worker thread, so it must not
    // share state with id sources of the UI thread. Without one, a generator of its own is used.
    Migration(Preferences& preferences, const AppPath& appPath, const Clock& clock = systemClock(),
        IdSource newId = {});

    // `map` is what Preferences::getConfigMap gave. Data already at the current layout is read
    // and returned without a write (unless it still carries a secret in the clear, which is then
    // saved away at once); anything older is converted, handed to `callback`, and the version is
    // stored after the callback succeeded. Raises LocalDataDamagedError for unreadable current
    // settings and MigrationError when converting fails; nothing is marked migrated then, so the
    // next start tries again.
    QCoro::Task<Config> migrationIfNeeded(std::optional<Json> map, Callback callback);

    // Converts settings of the oldest layout on a worker thread, over copies of its input.
    QCoro::Task<MigrationData> oldToNowTask(Json map);

    // The version read at start-up; nullopt before migrationIfNeeded ran.
    std::optional<std::int64_t> storedVersion() const { return storedVersion_; }
    std::int64_t currentVersion() const { return Preferences::kCurrentVersion; }

private:
    Preferences& preferences_;
    const AppPath& appPath_;
    const Clock& clock_;
    IdSource newId_;
    std::optional<std::int64_t> storedVersion_;
};

// Older builds defaulted to the light theme; the system's theme is today's default. A missing
// or light mode becomes "system", a missing theme section is added with it; a theme section
// that is not an object is left alone.
void migrateThemeModeToSystem(std::optional<Json>& map);

} // namespace quenzit
