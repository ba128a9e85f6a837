#pragma once

#include "common/json/json_reader.h"
#include "common/time/clock.h"
#include "models/config/migration_data.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace quenzit {

// Where the conversion reads the files of the old layout and writes those of the new one; the
// app passes its home directory as both.
struct ConversionHomes {
    QString source;
    QString target;
};

// Converts settings of the oldest layout (text ids, scripts, rules and profiles inside the
// settings, older section names) to today's: renames the sections, gives every old text id one
// new numeric id from `newId` (the same text always gets the same id, whatever it names), writes
// each script body to its file, copies each profile's configuration file to its new name, and
// returns the changed settings with the records to store in the database.
//
// The legacy "scripts" and "rules" lists of the returned settings hold the converted records, so
// that the settings reader accepts them.
//
// Runs on a worker thread: it touches nothing but its arguments and the files under the homes.
// Raises on a malformed entry the conversion cannot skip, on a file that cannot be written and
// on a profile the profile reader rejects.
MigrationData convertOldSettings(
    Json map, const ConversionHomes& homes, const std::function<std::int64_t()>& newId, const Clock& clock);

} // namespace quenzit
