#pragma once

#include "common/preferences/preferences_store.h"
#include "common/preferences/preferences_values.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace quenzit {

// The preferences file exists but cannot be used as a store; the message says why.
class PreferencesOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The preferences store persisted as one JSON object in a file. Every change rewrites the whole
// file atomically and readable by its owner alone, since it may hold login tokens. A failed
// write leaves both the file and the values in memory as they were.
class JsonFilePreferencesStore final : public PreferencesStore {
public:
    // Reads the file; a missing file is an empty store (created with the first write). Raises
    // PreferencesOpenError when the file cannot be read or is not a JSON object; the file is
    // then left untouched, so nothing the user had is overwritten.
    static std::unique_ptr<JsonFilePreferencesStore> open(const QString& path);

    std::optional<std::string> getString(std::string_view key) const override
    {
        return values_.getString(key);
    }
    std::optional<std::int64_t> getInt(std::string_view key) const override { return values_.getInt(key); }
    bool setString(std::string_view key, std::string_view value) override;
    bool setInt(std::string_view key, std::int64_t value) override;
    bool remove(std::string_view key) override;
    bool clear() override;

    const QString& path() const { return path_; }

private:
    JsonFilePreferencesStore(QString path, PreferencesValues values);
    // Writes `next` to the file and adopts it; false, with nothing changed, when writing fails.
    bool commit(PreferencesValues next);

    QString path_;
    PreferencesValues values_;
};

// Moves an unusable preferences file out of the way so the next start begins with an empty
// store, keeping the old bytes beside it as "<name>.damaged-<milliseconds>" for recovery by hand.
// Returns the new path, or an empty text when there was no file. Raises FileError when the file
// exists but cannot be moved.
QString setAsideDamagedPreferences(const QString& path, std::int64_t epochMilliseconds);

} // namespace quenzit
