/*
 * Keeps the preferences in memory and mirrors them in one JSON file. Opening reads the file once;
 * after that each change is made on a copy of the values, which commit writes out before adopting
 * it. Reads are answered from memory and do not see later edits to the file. No lock guards the
 * values, so calls must not overlap across threads. Setting a damaged file aside works on the path
 * alone and needs no open store.
 */
#include "common/preferences/json_file_preferences_store.h"

#include "common/files/atomic_file.h"
#include "common/json/json_decode.h"
#include "common/log/common_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quenzit {

namespace {

// Never returns, which open depends on: the code after each call assumes the check has passed.
[[noreturn]] void failOpen(const QString& path, const std::string& reason)
{
    throw PreferencesOpenError(
        "Could not open the preferences " + QDir::toNativeSeparators(path).toStdString() + ": " + reason);
}

} // namespace

std::unique_ptr<JsonFilePreferencesStore> JsonFilePreferencesStore::open(const QString& path)
{
    QFile file(path);
    // The constructor is private, so std::make_unique could not reach it and `new` is used
    // directly.
    if (!file.exists())
        return std::unique_ptr<JsonFilePreferencesStore>(new JsonFilePreferencesStore(path, {}));
    if (!file.open(QIODevice::ReadOnly))
        failOpen(path, file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got even when reading broke off, so the error is asked for
    // separately. Otherwise a failed read that yielded no bytes would pass for an empty store, and
    // the next change would overwrite the user's file.
    if (file.error() != QFileDevice::NoError)
        failOpen(path, file.errorString().toStdString());

    // An empty file is what an interrupted first write on some file systems leaves; it held
    // nothing, so it opens as an empty store.
    if (bytes.trimmed().isEmpty())
        return std::unique_ptr<JsonFilePreferencesStore>(new JsonFilePreferencesStore(path, {}));
    Json json;
    try {
        json = decodeJson(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const JsonDecodeError&) {
        failOpen(path, "the content is not valid JSON");
    }
    // Valid JSON is not enough: a file holding `[1, 2]` or `3` decodes but has no keys to look up.
    if (!json.is_object())
        failOpen(path, "the content is not a JSON object");
    return std::unique_ptr<JsonFilePreferencesStore>(
        new JsonFilePreferencesStore(path, PreferencesValues::fromJson(json)));
}

JsonFilePreferencesStore::JsonFilePreferencesStore(QString path, PreferencesValues values)
    : path_(std::move(path))
    , values_(std::move(values))
{ }

bool JsonFilePreferencesStore::commit(PreferencesValues next)
{
    // Serialising happens inside the try as well, so a standard exception from it ends like a
    // failed write: logged and answered with false.
    try {
        const std::string text = next.json().dump(2);
        replaceFileAtomically(path_, QByteArray::fromStdString(text), /*ownerOnly=*/true);
    } catch (const std::exception& error) {
        commonPrint().log(std::string("Preferences not saved: ") + error.what(), LogLevel::error);
        return false;
    }
    // Reached only once the file has been replaced, so memory does not run ahead of what is
    // stored.
    values_ = std::move(next);
    return true;
}

bool JsonFilePreferencesStore::setString(std::string_view key, std::string_view value)
{
    PreferencesValues next = values_;
    next.set(key, Json(std::string(value)));
    return commit(std::move(next));
}

bool JsonFilePreferencesStore::setInt(std::string_view key, std::int64_t value)
{
    PreferencesValues next = values_;
    next.set(key, Json(value));
    return commit(std::move(next));
}

bool JsonFilePreferencesStore::remove(std::string_view key)
{
    // An absent key counts as removed, without rewriting the file or creating one that does not
    // exist yet.
    if (!values_.json().contains(key))
        return true;
    PreferencesValues next = values_;
    next.remove(key);
    return commit(std::move(next));
}

bool JsonFilePreferencesStore::clear()
{
    // Writes an empty store through the usual path instead of deleting the file, so a failure
    // keeps the old values.
    return commit(PreferencesValues());
}

QString setAsideDamagedPreferences(const QString& path, std::int64_t epochMilliseconds)
{
    if (!QFileInfo::exists(path))
        return {};
    const QString base = path + QStringLiteral(".damaged-") + QString::number(epochMilliseconds);
    QString target = base;
    // Finds a free name, so an earlier damaged copy is kept. For `prefs.json` and 5 the names
    // tried are `prefs.json.damaged-5`, then `prefs.json.damaged-5-1`, then
    // `prefs.json.damaged-5-2`.
    for (int attempt = 1; QFileInfo::exists(target); ++attempt)
        target = base + QLatin1Char('-') + QString::number(attempt);
    QFile file(path);
    // QFile::rename does not overwrite, so a target that appears after the loop leads to the error
    // below and both files stay.
    if (!file.rename(target)) {
        throw FileError("Could not move " + QDir::toNativeSeparators(path).toStdString()
            + " aside: " + file.errorString().toStdString());
    }
    return target;
}

} // namespace quenzit
