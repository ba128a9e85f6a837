/*
 * Computes paths by joining fixed names onto the four folders in folders_; the getters touch no
 * disk, so a returned path may not exist. platformFolders() picks the folders from Qt's standard
 * locations, and instance() keeps one result for the whole process. Getters for nested items build
 * on their parent's getter, so moving the profiles folder moves the profile and provider paths
 * with it.
 */
#include "common/files/app_path.h"

#include "common/utils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace quenzit {

namespace {

// Asks Qt first, then the /proc link, and settles for the working directory, which need not be the
// executable's folder.
QString runningExecutableDir()
{
    // applicationDirPath() needs the application object; before one exists Qt warns and returns an
    // empty string.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
#ifndef _WIN32
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists())
        return QFileInfo(self.canonicalFilePath()).absolutePath();
#endif
    return QDir::currentPath();
}

QString orDefault(QString value, const QString& fallback)
{
    return value.isEmpty() ? fallback : value;
}

} // namespace

AppPath::AppPath(Folders folders, IdSource makeId)
    : folders_(std::move(folders))
    , makeId_(std::move(makeId))
{ }

AppPath::Folders AppPath::platformFolders()
{
    // Without an application name the platform answers its generic folder; the app's own
    // folder inside it keeps our files apart from everyone else's.
    QString home = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // AppDataLocation ends in the application name, so it serves as the app's own folder only once
    // that name is set.
    if (QCoreApplication::applicationName().isEmpty() || home.isEmpty()) {
        const QString generic = orDefault(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), QDir::homePath());
        home = generic + QStringLiteral("/Quenzit");
    }
    // Temporary files get a folder of their own under home, not the shared system folder:
    // downloads may carry credentials, and start-up can clear what a killed run left behind.
    return Folders {
        .home = QDir::cleanPath(home),
        .temp = QDir::cleanPath(home + QStringLiteral("/tmp")),
        .download = QDir::cleanPath(
            orDefault(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), QDir::homePath())),
        .executableDir = QDir::cleanPath(runningExecutableDir()),
    };
}

const AppPath& AppPath::instance()
{
    // Built on the first call and never again, so an application name set later has no effect on
    // these paths.
    static const AppPath paths(platformFolders(), [] { return utils().id(); });
    return paths;
}

// Converts the whole text, not just the new separator, so a result can be passed back in as dir,
// as getProfilePath() does with profilesPath().
QString AppPath::join(const QString& dir, const QString& name)
{
    return QDir::toNativeSeparators(dir + QLatin1Char('/') + name);
}

QString AppPath::homeDirPath() const
{
    return QDir::toNativeSeparators(folders_.home);
}

QString AppPath::databasePath() const
{
    return join(folders_.home, QStringLiteral("database.sqlite"));
}

QString AppPath::profilesPath() const
{
    return join(folders_.home, QStringLiteral("profiles"));
}

QString AppPath::getProfilePath(const QString& id) const
{
    return join(profilesPath(), id + QStringLiteral(".yaml"));
}

QString AppPath::getProfilePath(std::int64_t id) const
{
    return getProfilePath(QString::number(id));
}

QString AppPath::getProvidersRootPath() const
{
    return join(profilesPath(), QStringLiteral("providers"));
}

QString AppPath::getProvidersDirPath(const QString& id) const
{
    return join(getProvidersRootPath(), id);
}

QString AppPath::getProvidersDirPath(std::int64_t id) const
{
    return getProvidersDirPath(QString::number(id));
}

QString AppPath::scriptsDirPath() const
{
    return join(folders_.home, QStringLiteral("scripts"));
}

QString AppPath::getScriptPath(const QString& id) const
{
    return join(scriptsDirPath(), id + QStringLiteral(".js"));
}

QString AppPath::getScriptPath(std::int64_t id) const
{
    return getScriptPath(QString::number(id));
}

QString AppPath::configFilePath() const
{
    return join(folders_.home, QStringLiteral("config.yaml"));
}

QString AppPath::lockFilePath() const
{
    return join(folders_.home, QStringLiteral("Vorlane.lock"));
}

QString AppPath::systemProxyMarkPath() const
{
    return join(folders_.home, QStringLiteral("system_proxy.mark"));
}

QString AppPath::linkServerName() const
{
#ifdef _WIN32
    // Pipe names live in one namespace for the machine: the home folder makes it per user.
    const QByteArray home = QDir::cleanPath(folders_.home).toLower().toUtf8();
    // The same home gives the same name in both processes, which is how they meet; lower case
    // makes spellings that differ only in case agree. Sixteen hex digits keep 64 bits of the hash.
    return QStringLiteral("quenzit-link-")
        + QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(16));
#else
    return join(folders_.home, QStringLiteral("link.sock"));
#endif
}

QString AppPath::preferencesFilePath() const
{
    return join(folders_.home, QStringLiteral("preferences.json"));
}

// Has no trailing separator when the folder given has none, and prepareAppFolders() relies on
// that: adding ".lock" names tmp.lock beside the folder, so clearing the folder leaves the lock in
// place.
QString AppPath::tempDirPath() const
{
    return QDir::toNativeSeparators(folders_.temp);
}

// Each call asks makeId_ for a new id, so keep the result if the same file is needed twice.
// makeId_ must hold a function, since calling an empty one throws.
QString AppPath::tempFilePath() const
{
    return join(folders_.temp, QStringLiteral("temp") + QString::fromStdString(makeId_()));
}

QString AppPath::downloadDirPath() const
{
    return QDir::toNativeSeparators(folders_.download);
}

QString AppPath::executableDirPath() const
{
    return QDir::toNativeSeparators(folders_.executableDir);
}

QString AppPath::executableExtension() const
{
#ifdef _WIN32
    return QStringLiteral(".exe");
#else
    return {};
#endif
}

QString AppPath::corePath() const
{
    return join(folders_.executableDir, QStringLiteral("quenzitCore") + executableExtension());
}

QString AppPath::helperPath() const
{
    return join(folders_.executableDir, QStringLiteral("quenzitHelperService") + executableExtension());
}

QString AppPath::scriptEvaluatorPath() const
{
    return join(folders_.executableDir, QStringLiteral("quenzitScript") + executableExtension());
}

} // namespace quenzit
