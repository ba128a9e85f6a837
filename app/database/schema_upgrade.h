#pragma once

#include "database/sqlite_connection.h"

#include <functional>
#include <string_view>

namespace quenzit::db {

// The step from an older schema version to the current one; the database runs it inside one
// transaction together with the new version stamp. Old rules that cannot be read are reported
// through `skipped` (the old text and why) and left out.
void upgradeSchema(SqliteConnection& connection, int oldVersion, int newVersion,
    const std::function<void(std::string_view text, std::string_view reason)>& skipped);

} // namespace quenzit::db
