#pragma once

#include "core/storage/preferences.h"

#include <QString>

#include <optional>

namespace quenzit {

// A stored "config" text that is not a JSON object reads as none, and the next save replaces it
// with defaults. Start-up first copies such a text beside the preferences file (its path plus
// ".config-damaged-<epoch ms>") and logs a warning, so the user's settings can still be recovered.
// The copy's path, or none when there was nothing to keep or it could not be written.
std::optional<QString> keepUnreadableConfigBeside(
    const Preferences& preferences, const QString& preferencesPath);

} // namespace quenzit
