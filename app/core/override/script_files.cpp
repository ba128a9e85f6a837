/*
 * Keeps script bodies in files found by script id; saving returns a stamped copy of the record and
 * leaves storing it to the caller.
 */
#include "core/override/script_files.h"

#include "common/files/atomic_file.h"

#include <QFile>

namespace quenzit {

// Both are held by reference and must outlive this object.
ScriptFiles::ScriptFiles(const AppPath& paths, const Clock& clock)
    : paths_(paths)
    , clock_(clock)
{ }

QString ScriptFiles::path(const Script& script) const
{
    return paths_.getScriptPath(script.id);
}

std::optional<std::string> ScriptFiles::content(const Script& script) const
{
    QFile file(path(script));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(
            "Could not read " + file.fileName().toStdString() + ": " + file.errorString().toStdString());
    return file.readAll().toStdString();
}

Script ScriptFiles::save(const Script& script, const std::string& body) const
{
    // The write comes first, so a failed one throws before any new time is handed out.
    replaceFileAtomically(path(script), QByteArray::fromStdString(body), false);
    Script saved = script;
    saved.lastUpdateTime = QDateTime::fromMSecsSinceEpoch(clock_.epochMilliseconds());
    return saved;
}

} // namespace quenzit
