/*
 * Exercises a preferences store kept in one JSON file, on real files in a temporary directory that
 * each test gets for itself. Values are written through one store and read back through another
 * opened on the same path, or the file's raw bytes are checked, so what is tested is the disk and
 * not a store's memory. Unusable content makes opening throw and leaves the file alone; setting
 * such a file aside is a separate call, after which the path opens as an empty store.
 */
#include "common/files/atomic_file.h"
#include "common/preferences/json_file_preferences_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed open
    // the caller gets an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class JsonFilePreferencesStoreTest : public ::testing::Test {
protected:
    // QTemporaryDir creates only its own directory. "home" is missing until a test makes it or the
    // store's first write does.
    QString path() const { return dir_.filePath("home/preferences.json"); }

    QTemporaryDir dir_;
};

TEST_F(JsonFilePreferencesStoreTest, KeepsTypedValuesAcrossReopening)
{
    auto store = JsonFilePreferencesStore::open(path());
    EXPECT_FALSE(QFileInfo::exists(path())) << "opening alone creates nothing";
    ASSERT_TRUE(store->setString("config", "{\"a\":1}"));
    ASSERT_TRUE(store->setInt("version", 2));
    ASSERT_TRUE(store->setString("auth_token", "secret"));
    ASSERT_TRUE(store->remove("auth_token"));
    // Removing a key that was never there counts as success.
    ASSERT_TRUE(store->remove("never_stored"));

    auto reopened = JsonFilePreferencesStore::open(path());
    EXPECT_EQ(reopened->getString("config"), "{\"a\":1}");
    EXPECT_EQ(reopened->getInt("version"), 2);
    EXPECT_EQ(reopened->getString("auth_token"), std::nullopt);
    // A key read as the other type is absent, not converted.
    EXPECT_EQ(reopened->getInt("config"), std::nullopt);
    EXPECT_EQ(reopened->getString("version"), std::nullopt);

    ASSERT_TRUE(reopened->clear());
    // Opened once more, since reopened would answer the same had clear() emptied only its memory.
    EXPECT_EQ(JsonFilePreferencesStore::open(path())->getInt("version"), std::nullopt);
}

#ifndef _WIN32
TEST_F(JsonFilePreferencesStoreTest, FileIsReadableByItsOwnerOnly)
{
    auto store = JsonFilePreferencesStore::open(path());
    ASSERT_TRUE(store->setString("auth_token", "secret"));
    const QFileDevice::Permissions others
        = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(QFile::permissions(path()) & others, QFileDevice::Permissions());
}
#endif

TEST_F(JsonFilePreferencesStoreTest, UnusableFileFailsToOpenAndStaysUntouched)
{
    const std::vector<QByteArray> contents {
        "{\"config\": \"{}\", ", // cut off mid-write
        "[1, 2]", "\"text\"", QByteArray("\xff\xfe{}", 4),
        QByteArray(20000, '[') + QByteArray(20000, ']'), // deeper than any real file
        "{\"config\": 1e400}", // a number no double holds
    };
    // QFile creates no directories, so writeFile needs this one first.
    QDir().mkpath(dir_.filePath("home"));
    for (const QByteArray& content : contents) {
        writeFile(path(), content);
        EXPECT_THROW(JsonFilePreferencesStore::open(path()), PreferencesOpenError) << content.toStdString();
        EXPECT_EQ(readFile(path()), content);
    }
}

TEST_F(JsonFilePreferencesStoreTest, EmptyFileOpensAsEmptyStoreAndOtherTypesAreDropped)
{
    QDir().mkpath(dir_.filePath("home"));
    writeFile(path(), "  \n");
    EXPECT_EQ(JsonFilePreferencesStore::open(path())->getString("config"), std::nullopt);

    writeFile(path(), R"({"config": "{}", "flag": true, "list": [1], "ratio": 0.5})");
    auto store = JsonFilePreferencesStore::open(path());
    ASSERT_TRUE(store->setInt("version", 2));
    // The raw file is parsed because the getters also answer nullopt for an entry of another type
    // that is still there. The 0.5 goes too: a number is kept only as an integer.
    const auto reread = Json::parse(readFile(path()).toStdString());
    EXPECT_EQ(reread, (Json {{"config", "{}"}, {"version", 2}}));
}

TEST_F(JsonFilePreferencesStoreTest, FailedWriteKeepsValuesAsTheyWere)
{
    // A regular file where the store's directory should be: no write can succeed, even as root.
    writeFile(dir_.filePath("blocked"), "x");
    // Opening succeeds here, with no values; only the writes report the trouble.
    auto store = JsonFilePreferencesStore::open(dir_.filePath("blocked/preferences.json"));
    EXPECT_FALSE(store->setString("config", "new"));
    EXPECT_FALSE(store->setInt("version", 2));
    EXPECT_FALSE(store->clear());
    // A refused value must not show up in memory either, or it would vanish at the next start.
    EXPECT_EQ(store->getString("config"), std::nullopt);
    EXPECT_EQ(store->getInt("version"), std::nullopt);
}

TEST_F(JsonFilePreferencesStoreTest, DamagedFileIsSetAsideWithItsBytes)
{
    QDir().mkpath(dir_.filePath("home"));
    // With no file to set aside the answer is an empty name.
    EXPECT_EQ(setAsideDamagedPreferences(path(), 1000), QString());

    writeFile(path(), "not json");
    const QString first = setAsideDamagedPreferences(path(), 1000);
    EXPECT_EQ(first, path() + ".damaged-1000");
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_EQ(readFile(first), "not json");

    // A second damaged file in the same millisecond does not replace the first one kept aside.
    writeFile(path(), "also broken");
    const QString second = setAsideDamagedPreferences(path(), 1000);
    // Both calls pass 1000, so the name ending in ".damaged-1000" is taken. Only the difference is
    // required, not the form of the second name.
    EXPECT_NE(second, first);
    EXPECT_EQ(readFile(second), "also broken");
    EXPECT_EQ(readFile(first), "not json");

    EXPECT_EQ(JsonFilePreferencesStore::open(path())->getString("config"), std::nullopt);
}

} // namespace
} // namespace quenzit
