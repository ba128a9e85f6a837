#include "common/files/app_folders.h"

#include "common/files/atomic_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace quenzit {

namespace {

constexpr QFileDevice::Permissions ownerOnlyFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Also narrows a folder an earlier version created readable by everyone.
void makeOwnerOnlyFolder(const QString& path)
{
    makeOwnerOnlyDirectories(path);
#ifndef Q_OS_WIN
    QFile::setPermissions(path, ownerOnlyFolder);
#endif
}

void removeEverythingIn(const QString& folder)
{
    QDir dir(folder);
    for (const QFileInfo& entry :
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

// The temporary sibling of an atomic replace: the full file name, a dot and six letters or digits.
void removeStraySiblings(const QString& folder, const QRegularExpression& pattern)
{
    QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (pattern.match(entry.fileName()).hasMatch())
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace

std::unique_ptr<QLockFile> prepareAppFolders(const AppPath& paths)
{
    makeOwnerOnlyFolder(paths.homeDirPath());
    makeOwnerOnlyFolder(paths.tempDirPath());

    auto lock = std::make_unique<QLockFile>(paths.tempDirPath() + QStringLiteral(".lock"));
    // A lock whose process has ended counts as free; a live one means another instance runs.
    if (!lock->tryLock(0))
        return nullptr;

    removeEverythingIn(paths.tempDirPath());
    static const QRegularExpression preferences(
        QStringLiteral(R"(^(preferences\.json|config\.yaml)\.[A-Za-z0-9]{6}$)"));
    static const QRegularExpression profiles(QStringLiteral(R"(^.+\.yaml\.[A-Za-z0-9]{6}$)"));
    static const QRegularExpression scripts(QStringLiteral(R"(^.+\.js\.[A-Za-z0-9]{6}$)"));
    removeStraySiblings(paths.homeDirPath(), preferences);
    removeStraySiblings(paths.profilesPath(), profiles);
    removeStraySiblings(paths.scriptsDirPath(), scripts);
    return lock;
}

} // namespace quenzit
