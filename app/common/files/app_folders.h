#pragma once

#include "common/files/app_path.h"

#include <QLockFile>

#include <memory>

namespace quenzit {

// Readies the app's folders at start-up. The home folder and the app's temporary folder exist
// and only their owner may enter them (the database and profiles hold subscription addresses
// with their tokens). What an earlier run that was killed left behind is removed: everything in
// the temporary folder, and the half-written siblings ("<name>.XXXXXX") that an interrupted
// atomic replace leaves beside the preferences, profile and script files. While another
// instance of the app runs, its files are left alone. The returned lock marks this run as the
// one using the folders; keep it until the app ends.
[[nodiscard]] std::unique_ptr<QLockFile> prepareAppFolders(const AppPath& paths);

} // namespace quenzit
