// The state side of start-up: stored settings to seeded container and language.
#include "core/startup/startup_state.h"

#include "await_task.h"
#include "common/credentials/memory_credential_store.h"
#include "common/files/app_path.h"
#include "common/preferences/memory_preferences_store.h"
#include "core/settings/developer_tools.h"
#include "core/storage/migration.h"
#include "database/database.h"
#include "database/profiles_dao.h"
#include "l10n/current_app_localizations.h"
#include "providers/kernel_state_holders.h"
#include "providers/platform_holders.h"
#include "providers/profiles_holders.h"
#include "providers/settings_holders.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using testkit::awaitTask;

// Runs the real initGlobalState over in-memory stores and a temporary folder. Members are declared
// in the order they depend on each other: `paths` takes its folders from `home`, and the migration
// is built over the preferences.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The localization state belongs to the process, not to the fixture, so it is cleared
        // before a case as well as after it; otherwise a language left by another test would
        // decide the outcome.
        resetLocalizationState();
        crashTestWasOffered = crashTestOffered();
    }
    // Start-up withdraws the developer screen's crash test for the rest of the process; the cases
    // after this one in the same program must find it as before.
    void TearDown() override
    {
        resetLocalizationState();
        setCrashTestOffered(crashTestWasOffered);
    }

    // Into the fixture's state, or `into`: a container is made once per state.
    Config startWith(const Json& stored, db::Database* database = nullptr, GlobalState* into = nullptr)
    {
        // The stored JSON goes into a memory store, the store into Preferences, and the migration
        // is made from those, so this order is fixed. Calling it again replaces both objects.
        auto store = std::make_unique<MemoryPreferencesStore>(stored);
        preferences.emplace(std::move(store), credentials);
        migration.emplace(*preferences, paths);
        platform.currentBrightness = Brightness::dark;
        platform.majorVersion = 10;
        // The migration callback gives an empty Config, so stored values that a test finds did not
        // come from it. The system language is en_US, which makes any other language traceable to
        // the settings.
        StartupInputs inputs {platform, PackageInfo {"Quenzit", "id", "0.1.0", ""}, *preferences, *migration,
            [](MigrationData) -> QCoro::Task<Config> { co_return Config {}; }, StateServices {},
            LocaleValue {QStringLiteral("en"), std::nullopt, QStringLiteral("US")}, [](auto) {}};
        inputs.services.appPath = &paths;
        inputs.database = database;
        // Runs the task to its end; a failure inside start-up comes out here as an exception,
        // which the damage tests rely on.
        return awaitTask(initGlobalState(into ? *into : global, platform.majorVersion, std::move(inputs)));
    }

    // The config is kept as a string of JSON inside the outer object, hence the dump:
    // {"overrideDns": true} is stored as the text "{\"overrideDns\":true}" beside the version.
    static Json stored(const Json& config) { return Json {{"config", config.dump()}, {"version", 2}}; }

    QTemporaryDir home;
    AppPath paths {{home.path(), home.path(), home.path(), home.path()}, [] { return std::string("tmp"); }};
    MemoryCredentialStore credentials;
    std::optional<Preferences> preferences;
    std::optional<Migration> migration;
    StandInStartupPlatform platform;
    GlobalState global {[](const std::string&) {}};
    bool crashTestWasOffered = true;
};

TEST_F(StartupTest, StoredJapaneseStartsTheAppInJapanese)
{
    // The system language given by startWith is English, so Japanese can only come from the stored
    // locale. The reads below then check the same start through the container, down to the
    // platform's version 10 and dark brightness.
    const Config config = startWith(stored({{"appSettingProps", {{"locale", "ja"}}}, {"overrideDns", true}}));
    EXPECT_EQ(config.appSettingProps.locale, "ja");
    EXPECT_EQ(currentAppLocalizations().confirm(), QStringLiteral("確認"));

    ProviderContainer& container = global.container();
    EXPECT_EQ(container.read(appSettingProvider).locale, "ja");
    EXPECT_TRUE(container.read(overrideDnsProvider));
    EXPECT_EQ(container.read(coreStatusProvider), CoreStatus::connecting);
    EXPECT_EQ(container.read(systemBrightnessProvider), Brightness::dark);
    EXPECT_EQ(container.read(versionProvider), 10);
    EXPECT_FALSE(global.coreSHA256().empty());
    EXPECT_EQ(global.packageInfo().version, "0.1.0");
}

TEST_F(StartupTest, WithoutALanguageTheSystemsIsUsed)
{
    // With no locale stored, the en_US passed by startWith decides.
    startWith(stored(Json::object()));
    EXPECT_EQ(currentAppLocalizations().confirm(), QStringLiteral("Confirm"));
}

TEST_F(StartupTest, DamagedSettingsStopBeforeTheContainerExists)
{
    // A string stands where a bool belongs. The settings are read before the container is made, so
    // the error leaves the state without one.
    EXPECT_THROW(startWith(stored({{"overrideDns", "yes"}})), LocalDataDamagedError);
    EXPECT_FALSE(global.hasContainer());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives a marker instead of an empty array, so it cannot be taken for a
    // file that exists but is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Returns void because the ASSERT macros need it. The file is closed as the function ends, so the
// bytes are written out before a database opens the same path.
void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A damaged database does not let start-up go on with the profiles silently gone: it stops on the
// start-up error screen with the catalogue's message in the stored language (the file's place and
// the reason go to the log only), and the file stays as it was.
TEST_F(StartupTest, ADamagedDatabaseStopsStartUpWithAPlainMessageAndKeepsTheFile)
{
    constexpr qsizetype page = 4096;
    // Each case damages a sound file in its own way: noise of the same length, the first two
    // fifths (20000 of 50000 bytes), or one page of noise. Each also stores its language setting,
    // none for English, so the message is checked in three languages.
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&)> damage;
        Json settings;
        const char* opening; // how the message begins in that language
    } cases[] = {
        {"random bytes", [](const QByteArray& whole) { return randomBytes(whole.size()); }, Json::object(),
            "Local data is damaged: "},
        {"cut off", [](const QByteArray& whole) { return whole.left(whole.size() * 2 / 5); },
            Json {{"appSettingProps", {{"locale", "ja"}}}}, "ローカルデータが破損しています。"},
        {"an overwritten page",
            [](const QByteArray& whole) {
                QByteArray damaged = whole;
                // Replaces bytes 8192 to 12287, the third page; the file's length and its first
                // two pages stay as they were.
                damaged.replace(2 * page, page, randomBytes(page));
                return damaged;
            },
            Json {{"appSettingProps", {{"locale", "ru"}}}}, "Локальные данные повреждены: "},
    };
    const QString path = paths.databasePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        {
            // Profiles enough to fill a dozen pages.
            db::Database seeding({[path] { return path.toStdString(); }, {}});
            std::vector<Profile> profiles;
            for (int i = 1; i <= 24; ++i) {
                // Labels run from 2000 times 'b' for 1 to 2000 times 'y' for 24, so no two are
                // alike and together they take 48000 bytes.
                Profile profile = Profile::normal(std::string(2000, char('a' + i % 26)));
                profile.id = i;
                profiles.push_back(profile);
            }
            awaitTask(seeding.profilesDao().putAll(profiles));
            // Closed before the file is read below, so the bytes taken are those of a finished
            // database.
            awaitTask(seeding.close());
        }
        const QByteArray whole = fileBytes(path);
        // More than 24576 bytes, so the page overwritten in the third case lies well inside the
        // file.
        ASSERT_GT(whole.size(), 6 * page);
        const QByteArray damaged = c.damage(whole);
        writeFileBytes(path, damaged);

        db::Database database({[path] { return path.toStdString(); }, {}});
        GlobalState state {[](const std::string&) {}};
        // The log writes the path with the platform's separators, while Qt uses forward slashes.
        // The message is therefore searched for both the native path and the home folder as Qt
        // gives it.
        const std::string nativePath = QDir::toNativeSeparators(path).toStdString();
        testing::internal::CaptureStdout();
        try {
            startWith(stored(c.settings), &database, &state);
            // Does not leave the test: the log and the file are still checked, and the database is
            // still closed.
            ADD_FAILURE() << "start-up went on over a damaged database";
        } catch (const DamagedDatabaseError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with(c.opening)) << message;
            EXPECT_EQ(message.find(nativePath), std::string::npos) << message;
            EXPECT_EQ(message.find(home.path().toStdString()), std::string::npos) << message;
        }
        const std::string logged = testing::internal::GetCapturedStdout();
        EXPECT_NE(logged.find("the database \"" + nativePath + "\" cannot be read ("), std::string::npos)
            << logged;
        // Closing comes before the comparison, so a write made while closing would be caught as
        // well.
        awaitTask(database.close());
        EXPECT_EQ(fileBytes(path), damaged) << "the damaged file was changed";
    }

    // The same file undamaged gives its profiles.
    QFile::remove(path);
    {
        db::Database seeding({[path] { return path.toStdString(); }, {}});
        Profile profile = Profile::normal("Kept");
        profile.id = 7;
        awaitTask(seeding.profilesDao().put(profile));
        awaitTask(seeding.close());
    }
    db::Database database({[path] { return path.toStdString(); }, {}});
    GlobalState state {[](const std::string&) {}};
    startWith(stored(Json::object()), &database, &state);
    // Must stop the test on an empty list, since front() on one is undefined.
    ASSERT_EQ(state.container().read(profilesProvider)->size(), 1u);
    EXPECT_EQ(state.container().read(profilesProvider)->front().label, "Kept");
    awaitTask(database.close());
}

} // namespace
} // namespace quenzit
