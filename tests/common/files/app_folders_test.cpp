// Start-up tidying of the app's folders after a run that was killed mid-write.
#include "common/files/app_folders.h"
#include "common/files/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quenzit {
namespace {

int modeOf(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QByteArray version(int n)
{
    return QByteArray(1 << 20, char('a' + n % 26)); // 1 MiB, one letter throughout
}

void write(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class AppFoldersTest : public ::testing::Test {
protected:
    QTemporaryDir root_;
    QString home_ = root_.filePath(QStringLiteral("home"));
    int nextId_ = 0;
    AppPath paths_ {AppPath::Folders {home_, home_ + QStringLiteral("/tmp"),
                        root_.filePath(QStringLiteral("dl")), root_.filePath(QStringLiteral("bin"))},
        [this] { return std::to_string(::getpid()) + "_" + std::to_string(++nextId_); }};
};

TEST_F(AppFoldersTest, StartUpRemovesWhatAKilledWriterLeftAndKeepsTheFiles)
{
    // A writer replacing the profile and the preferences and downloading into temporary files,
    // killed somewhere in the middle.
    const pid_t writer = ::fork();
    if (writer == 0) {
        for (int n = 0;; ++n) {
            replaceFileAtomically(paths_.getProfilePath(1), version(n), true);
            replaceFileAtomically(paths_.preferencesFilePath(), version(n), true);
            writeNewPrivateFile(paths_.tempFilePath(), version(n)); // a download never cleaned up
        }
    }
    ASSERT_GT(writer, 0);
    for (int i = 0; i < 5000 && QDir(paths_.tempDirPath()).entryList(QDir::Files).size() < 3; ++i)
        ::usleep(1000);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    EXPECT_FALSE(QDir(paths_.tempDirPath()).entryList(QDir::Files).isEmpty());

    // What a kill between writing and renaming leaves, wherever it happened to land.
    const QStringList leftovers {
        paths_.getProfilePath(1) + QStringLiteral(".Ab3dE9"),
        paths_.preferencesFilePath() + QStringLiteral(".x1Y2z3"),
        paths_.getScriptPath(7) + QStringLiteral(".QQQQQQ"),
        paths_.tempDirPath() + QStringLiteral("/temp99_1"),
        paths_.tempDirPath() + QStringLiteral("/nested/part"),
    };
    const QStringList kept {
        paths_.getScriptPath(7),
        paths_.getProfilePath(2) + QStringLiteral(".bak"),
        paths_.getProvidersDirPath(1) + QStringLiteral("/rules.yaml.AAAAAA"),
        home_ + QStringLiteral("/notes.txt.123456"),
    };
    for (const QString& path : leftovers + kept)
        write(path);

    const auto lock = prepareAppFolders(paths_);
    ASSERT_TRUE(lock);
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QDir(paths_.tempDirPath()).isEmpty());
    EXPECT_EQ(QDir(paths_.profilesPath()).entryList({QStringLiteral("1.yaml*")}, QDir::Files),
        QStringList {QStringLiteral("1.yaml")});
    EXPECT_EQ(QDir(home_).entryList({QStringLiteral("preferences.json*")}, QDir::Files),
        QStringList {QStringLiteral("preferences.json")});

    // The files themselves hold one whole version each.
    for (const QString& path : {paths_.getProfilePath(1), paths_.preferencesFilePath()}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_EQ(bytes.size(), 1 << 20) << path.toStdString();
        EXPECT_EQ(bytes.count(bytes.front()), bytes.size()) << path.toStdString();
    }
}

TEST_F(AppFoldersTest, TemporaryFilesLiveInAnOwnerOnlyFolderOfTheApp)
{
    EXPECT_TRUE(
        AppPath::platformFolders().temp.startsWith(AppPath::platformFolders().home + QLatin1Char('/')));
    write(home_ + QStringLiteral("/placeholder")); // a home folder an earlier version left open
    ::chmod(QFile::encodeName(home_).constData(), 0755);

    const auto lock = prepareAppFolders(paths_);
    EXPECT_EQ(modeOf(home_), 0700);
    EXPECT_EQ(modeOf(paths_.tempDirPath()), 0700);
    EXPECT_TRUE(paths_.tempFilePath().startsWith(paths_.tempDirPath() + QDir::separator()));

    // Folders the writers create are owner-only as well.
    replaceFileAtomically(paths_.getProfilePath(3), "p", true);
    EXPECT_EQ(modeOf(paths_.profilesPath()), 0700);
    writeNewPrivateFile(paths_.getProvidersDirPath(3) + QStringLiteral("/x.yaml"), "x");
    EXPECT_EQ(modeOf(paths_.getProvidersRootPath()), 0700);
    EXPECT_EQ(modeOf(paths_.getProvidersDirPath(3)), 0700);
}

TEST_F(AppFoldersTest, AnotherRunningInstanceKeepsItsTemporaryFiles)
{
    auto first = prepareAppFolders(paths_);
    ASSERT_TRUE(first);
    const QString inUse = paths_.tempFilePath();
    write(inUse);
    EXPECT_FALSE(prepareAppFolders(paths_)) << "the folders are the first run's";
    EXPECT_TRUE(QFileInfo::exists(inUse));

    first.reset();
    EXPECT_TRUE(prepareAppFolders(paths_));
    EXPECT_FALSE(QFileInfo::exists(inUse));
}

} // namespace
} // namespace quenzit
