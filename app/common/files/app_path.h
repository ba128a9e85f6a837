#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace quenzit {

// Every directory and file the app reads or writes. Nothing else builds a path of its own, so the
// folders given at construction decide where everything lands; tests hand in temporary folders.
// The getters only compute paths; whoever writes a file creates its directory.
class AppPath {
public:
    struct Folders {
        QString home; // per-user application-support directory
        QString temp; // the app's own temporary directory, inside home on the platform
        QString download; // the user's download directory
        QString executableDir; // directory of the running executable
    };
    using IdSource = std::function<std::string()>;

    // `makeId` names temporary files; it must give a new text on every call.
    AppPath(Folders folders, IdSource makeId);

    // The one instance of the running app: the platform's folders, temporary files named by
    // the shared text ids.
    static const AppPath& instance();
    // The platform's folders; a folder the platform cannot name falls back to one it can.
    static Folders platformFolders();

    QString homeDirPath() const;
    QString databasePath() const;
    QString profilesPath() const;
    QString getProfilePath(const QString& id) const;
    QString getProfilePath(std::int64_t id) const;
    QString getProvidersRootPath() const;
    QString getProvidersDirPath(const QString& id) const;
    QString getProvidersDirPath(std::int64_t id) const;
    QString scriptsDirPath() const;
    QString getScriptPath(const QString& id) const;
    QString getScriptPath(std::int64_t id) const;
    QString configFilePath() const;
    QString lockFilePath() const;
    // Where the app marks, with the port, that it set the system proxy (cleared with it).
    QString systemProxyMarkPath() const;
    // The local server through which a second process hands its link to the running one: a
    // socket file in the home folder, a per-user pipe name on Windows.
    QString linkServerName() const;
    QString preferencesFilePath() const;
    // The app's temporary directory; nobody else's files are there.
    QString tempDirPath() const;
    // A new path in the temporary directory on every call.
    QString tempFilePath() const;
    QString downloadDirPath() const;
    QString executableDirPath() const;
    QString executableExtension() const;
    QString corePath() const;
    QString helperPath() const;
    // The program that evaluates override scripts.
    QString scriptEvaluatorPath() const;

private:
    static QString join(const QString& dir, const QString& name);

    Folders folders_;
    IdSource makeId_;
};

} // namespace quenzit
