#include "common/files/app_path.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quenzit {
namespace {

class AppPathTest : public ::testing::Test {
protected:
    QString under(const QString& root, const QString& relative) const
    {
        return QDir::toNativeSeparators(root + QLatin1Char('/') + relative);
    }

    QTemporaryDir root_;
    QString home_ = root_.filePath(QStringLiteral("home"));
    QString temp_ = root_.filePath(QStringLiteral("tmp"));
    QString exe_ = root_.filePath(QStringLiteral("bin"));
    int nextId_ = 0;
    AppPath paths_ {AppPath::Folders {home_, temp_, root_.filePath(QStringLiteral("dl")), exe_},
        [this] { return std::to_string(++nextId_) + "abcdefgh"; }};
};

TEST_F(AppPathTest, EveryFileHasItsPlaceUnderTheHomeDirectory)
{
    const struct {
        QString actual;
        QString expected;
    } cases[] = {
        {paths_.homeDirPath(), QDir::toNativeSeparators(home_)},
        {paths_.databasePath(), under(home_, QStringLiteral("database.sqlite"))},
        {paths_.profilesPath(), under(home_, QStringLiteral("profiles"))},
        {paths_.getProfilePath(42), under(home_, QStringLiteral("profiles/42.yaml"))},
        {paths_.getProfilePath(QStringLiteral("42")), under(home_, QStringLiteral("profiles/42.yaml"))},
        {paths_.getProvidersRootPath(), under(home_, QStringLiteral("profiles/providers"))},
        {paths_.getProvidersDirPath(42), under(home_, QStringLiteral("profiles/providers/42"))},
        {paths_.scriptsDirPath(), under(home_, QStringLiteral("scripts"))},
        {paths_.getScriptPath(42), under(home_, QStringLiteral("scripts/42.js"))},
        {paths_.configFilePath(), under(home_, QStringLiteral("config.yaml"))},
        {paths_.lockFilePath(), under(home_, QStringLiteral("Vorlane.lock"))},
        {paths_.preferencesFilePath(), under(home_, QStringLiteral("preferences.json"))},
        {paths_.downloadDirPath(), QDir::toNativeSeparators(root_.filePath(QStringLiteral("dl")))},
        {paths_.executableDirPath(), QDir::toNativeSeparators(exe_)},
        {paths_.corePath(), under(exe_, QStringLiteral("quenzitCore") + paths_.executableExtension())},
        {paths_.helperPath(),
            under(exe_, QStringLiteral("quenzitHelperService") + paths_.executableExtension())},
        {paths_.scriptEvaluatorPath(),
            under(exe_, QStringLiteral("quenzitScript") + paths_.executableExtension())},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

TEST_F(AppPathTest, IdsAbove53BitsNameTheirFilesExactly)
{
    const std::int64_t id = 9007199254740993; // 2^53 + 1, not representable as a double
    EXPECT_EQ(paths_.getProfilePath(id).toStdString(),
        under(home_, QStringLiteral("profiles/9007199254740993.yaml")).toStdString());
}

TEST_F(AppPathTest, TempFilePathIsNewOnEveryReadAndLiesInTheTemporaryDirectory)
{
    std::set<QString> seen;
    for (int i = 0; i < 3; ++i) {
        const QString path = paths_.tempFilePath();
        EXPECT_TRUE(path.startsWith(under(temp_, QStringLiteral("temp")))) << path.toStdString();
        seen.insert(path);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(AppPathTest, GettersCreateNothingOnDisk)
{
    (void)paths_.getProfilePath(1);
    (void)paths_.getScriptPath(1);
    (void)paths_.getProvidersDirPath(1);
    (void)paths_.tempFilePath();
    EXPECT_FALSE(QDir(home_).exists());
    EXPECT_FALSE(QDir(temp_).exists());
}

TEST(AppPathPlatform, PlatformFoldersAreAbsolute)
{
    const auto folders = AppPath::platformFolders();
    for (const QString& folder : {folders.home, folders.temp, folders.download, folders.executableDir})
        EXPECT_TRUE(QDir::isAbsolutePath(folder)) << folder.toStdString();
}

} // namespace
} // namespace quenzit
