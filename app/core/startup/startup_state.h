#pragma once

#include "core/storage/migration.h"
#include "core/storage/preferences.h"
#include "l10n/locale_value.h"
#include "providers/global_state.h"
#include "providers/profiles_holders.h"
#include "providers/startup_platform.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <stdexcept>
#include <string>

namespace quenzit {

// The stored profiles could not be read at start-up: the database file is not one, is cut off or
// has a damaged page, or cannot be opened. The text is the catalogue's, in the user's language, for
// the start-up error screen; the file, left as it is, and the reason are logged.
class DamagedDatabaseError : public std::runtime_error {
public:
    explicit DamagedDatabaseError(const QString& message);
};

// What start-up reads before any window exists.
struct StartupInputs {
    StartupPlatform& platform;
    PackageInfo packageInfo;
    Preferences& preferences;
    Migration& migration;
    // Stores what the migration of older data gives (storeMigratedData over the database).
    Migration::Callback storeMigrated;
    StateServices services;
    LocaleValue systemLocale = systemPrimaryLocale();
    ProviderContainer::Post post = {};
    // The database the lists mirror; the stored profiles are read from it once the container
    // exists. None leaves the lists on the process-wide database and reads nothing at start-up.
    db::Database* database = nullptr;
};

// The state side of start-up, in order: the kernel digest and the platform's colours, the
// initial AppState at the platform's brightness and the runtime seeds, the package information,
// the stored settings brought to the current layout, the container made from the runtime seeds
// and then the settings seeds, and the stored language. Gives the settings the app runs with.
// Unreadable settings raise LocalDataDamagedError and a failed migration MigrationError; the
// container is then not made. Stored profiles that cannot be read raise DamagedDatabaseError.
QCoro::Task<Config> initGlobalState(GlobalState& global, int osMajorVersion, StartupInputs inputs);

} // namespace quenzit
