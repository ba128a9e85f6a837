/*
 * Creates owner-only folders and writes files, turning failures into a FileError through fail().
 * Both writers create the parent folders first; one replaces a file through QSaveFile, the other
 * refuses a file that exists.
 */
#include "common/files/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quenzit {

namespace {

constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

[[noreturn]] void fail(const char* action, const QString& path, const QString& reason)
{
    throw FileError(std::string(action) + " " + QDir::toNativeSeparators(path).toStdString() + ": "
        + reason.toStdString());
}

} // namespace

void makeOwnerOnlyDirectories(const QString& dir)
{
    const QString absolute = QFileInfo(dir).absoluteFilePath();
#ifdef Q_OS_WIN
    // The user's profile, where the app's folders live, is private already.
    const bool made = QDir().mkpath(absolute);
#else
    // The app's folders hold subscription addresses with their tokens.
    QStringList missing;
    // Climbs to the nearest folder that exists and lists the gaps parent first: with only /a
    // present, /a/b/c gives /a/b, then /a/b/c, the order mkdir needs.
    for (QString at = QDir::cleanPath(absolute); !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at)
            break;
        at = parent;
    }
    bool made = true;
    for (const QString& level : missing) {
        // mkdir fails when another process has just made the folder; finding a directory there
        // counts as success.
        made = QDir().mkdir(level, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
            || QFileInfo(level).isDir();
        if (!made)
            break;
    }
    // Catches a path that exists as a plain file: nothing was missing, so made is still true.
    made = made && QFileInfo(absolute).isDir();
#endif
    if (!made)
        fail("Could not create the directory", dir, QStringLiteral("permission denied or not a directory"));
}

void makeParentDirectories(const QString& path)
{
    makeOwnerOnlyDirectories(QFileInfo(path).absolutePath());
}

void replaceFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    makeParentDirectories(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail("Could not write", path, file.errorString());
    // Access is narrowed before the first byte goes in.
    if (ownerOnly && !file.setPermissions(ownerReadWrite))
        fail("Could not restrict access to", path, file.errorString());
    if (file.write(bytes) != bytes.size())
        fail("Could not write", path, file.errorString());
    if (!file.commit())
        fail("Could not replace", path, file.errorString());
}

void writeNewPrivateFile(const QString& path, const QByteArray& bytes)
{
    makeParentDirectories(path);
    QFile file(path);
    // NewOnly makes the existence check and the creation one step, and the permissions apply from
    // creation on.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerReadWrite))
        fail("Could not create", path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail("Could not write", path, file.errorString());
}

} // namespace quenzit
