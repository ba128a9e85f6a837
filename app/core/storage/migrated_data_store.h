#pragma once

#include "core/storage/migration.h"
#include "core/storage/preferences.h"
#include "database/database.h"

namespace quenzit {

// The callback start-up hands to Migration::migrationIfNeeded: reads the migrated settings into
// a Config, stores the records in the database, then saves the settings, and gives the Config
// back. A failed database write fails the migration; a refused settings save is only
// logged, as the settings the app runs with are in memory either way.
Migration::Callback storeMigratedData(db::Database& database, Preferences& preferences);

} // namespace quenzit
