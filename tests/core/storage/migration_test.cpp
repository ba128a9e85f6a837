/*
 * Runs stored settings of several layouts through the migration and checks what comes out and what
 * the store holds afterwards. In the fixture tests start() fills a memory store and builds
 * Preferences and then Migration over it, so it has to come before migrate(). The usual callback
 * keeps the converted data in received_ and saves it, which lets a test compare the handed-over
 * data, the returned Config and the stored keys. The last test replaces that callback with
 * storeMigratedData and a real database.
 */
#include "await_task.h"

#include "common/credentials/memory_credential_store.h"
#include "common/preferences/memory_preferences_store.h"
#include "common/time/fake_clock.h"
#include "core/storage/migrated_data_store.h"
#include "core/storage/migration.h"
#include "database/profiles_dao.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using testkit::awaitTask;

class MigrationTest : public ::testing::Test {
protected:
    void start(const Json& stored)
    {
        // The raw pointer is taken before the store moves into Preferences, which owns it from
        // then on; the next start() destroys that store and points store_ at the new one.
        // Credentials, received_, failCallback_ and nextId_ carry over between calls, so tests
        // that loop must allow for that.
        auto store = std::make_unique<MemoryPreferencesStore>(stored);
        store_ = store.get();
        preferences_.emplace(std::move(store), credentials_);
        migration_.emplace(*preferences_, paths_, clock_, [this] { return nextId_++; });
    }

    // Runs the migration over what the store holds, with a callback that records its input and
    // saves the settings the way start-up does.
    Config migrate()
    {
        return awaitTask(migration_->migrationIfNeeded(preferences_->getConfigMap(), recordingCallback()));
    }

    Migration::Callback recordingCallback()
    {
        // The data is taken by value, so the coroutine frame holds it for as long as the task
        // runs.
        return [this](MigrationData data) -> QCoro::Task<Config> {
            received_ = data;
            // Throwing after the record but before the save imitates storage that fails once
            // conversion has succeeded.
            if (failCallback_)
                throw std::runtime_error("database is locked");
            // Absent settings become JSON null, which reads as the default Config; the first-start
            // test relies on this.
            const Json map = data.configMap ? *data.configMap : Json(nullptr);
            Config config = Config::realFromJson(map, credentials_);
            preferences_->saveConfig(config);
            co_return config;
        };
    }

    static std::string configText(const Json& map) { return map.dump(); }

    QTemporaryDir home_;
    AppPath paths_ {AppPath::Folders {home_.path(), home_.path(), home_.path(), home_.path()},
        [] { return std::string("tmp"); }};
    FakeClock clock_;
    MemoryCredentialStore credentials_;
    MemoryPreferencesStore* store_ = nullptr;
    std::optional<Preferences> preferences_;
    std::optional<Migration> migration_;
    // Empty means the callback has not run, which is how a test tells a plain read from a
    // migration.
    std::optional<MigrationData> received_;
    bool failCallback_ = false;
    // Tests expect 500 literally as the first id handed out.
    std::int64_t nextId_ = 500;
};

TEST_F(MigrationTest, FirstStartSavesDefaultsAndMarksCurrentLayout)
{
    start(Json::object());
    EXPECT_EQ(migrate(), Config {});
    ASSERT_TRUE(received_.has_value());
    EXPECT_EQ(received_->configMap, std::nullopt);
    EXPECT_EQ(store_->values().at("version"), 2);
    EXPECT_TRUE(store_->values().contains("config"));
    // The store already says 2, yet storedVersion() answers 0: it reports the layout that was
    // found, not the one just written.
    EXPECT_EQ(migration_->storedVersion(), 0);
}

TEST_F(MigrationTest, CurrentLayoutIsReadWithoutWriting)
{
    Config stored;
    stored.overrideDns = true;
    stored.currentProfileId = 9007199254740993; // not representable as a double
    // Passed through a double, the id would come back as 9007199254740992 and the comparison below
    // would fail.
    start(Json {{"version", 2}, {"config", toJson(stored).dump()}});
    EXPECT_EQ(migrate(), stored);
    EXPECT_FALSE(received_.has_value());
    EXPECT_EQ(store_->writeCount(), 0);

    // A current version without settings gives defaults but, unlike a first start, writes nothing.
    start(Json {{"version", 2}});
    EXPECT_EQ(migrate(), Config {});
    EXPECT_EQ(store_->writeCount(), 0);
}

TEST_F(MigrationTest, PasswordInCurrentSettingsTextIsMovedAtOnce)
{
    const Json map = Json::parse(R"({"davProps": {"uri": "u", "user": "me", "password": "hunter2"}})");
    // The version is current, but the text still carries the password. Reading it must put the
    // password in the credential store and rewrite the text without it, while the returned Config
    // keeps it.
    start(Json {{"version", 2}, {"config", map.dump()}});
    const Config config = migrate();
    ASSERT_TRUE(config.davProps.has_value());
    EXPECT_EQ(config.davProps->password, "hunter2");
    EXPECT_EQ(credentials_.read(kDavPasswordCredential), "hunter2");
    EXPECT_EQ(store_->values().at("config").get<std::string>().find("hunter2"), std::string::npos);
}

TEST_F(MigrationTest, UnreadableCurrentSettingsAreDamagedUnlessOfTheOldLayout)
{
    const Json unreadable = Json::parse(R"({"overrideDns": "yes"})");
    start(Json {{"version", 2}, {"config", unreadable.dump()}});
    // Caught by hand because the message is compared too; an error of another type escapes and
    // fails the test.
    try {
        migrate();
        FAIL() << "no error";
    } catch (const LocalDataDamagedError& error) {
        EXPECT_STREQ(error.what(), "Local data is damaged. A reset is required to fix this issue.");
    }
    EXPECT_EQ(store_->writeCount(), 0);

    // With these two keys the same unreadable text counts as the old layout despite version 2. It
    // is converted and handed to the callback, whose own read then throws, so the error is a
    // JsonReadError and received_ is already filled.
    Json old = unreadable;
    old["proxiesStyle"] = Json::object();
    old["currentProfileId"] = "p";
    start(Json {{"version", 2}, {"config", old.dump()}});
    EXPECT_THROW(migrate(), JsonReadError) << "converted, then still unreadable";
    ASSERT_TRUE(received_.has_value());
    EXPECT_EQ(received_->configMap->at("proxiesStyleProps"), Json::object());
    EXPECT_EQ(received_->configMap->at("themeProps"), (Json {{"themeMode", "system"}}));
}

TEST_F(MigrationTest, OlderLayoutsDefaultToTheSystemTheme)
{
    struct Case {
        std::int64_t version;
        const char* settings;
        Json expectedTheme;
    };
    // Under version 1 "light" turns into "system" and the colour next to it survives, "dark"
    // stays, and a missing mode or section is filled in. The version 3 row keeps "light", which
    // shows that the rewrite depends on the stored version.
    const std::vector<Case> cases {
        {1, R"({"themeProps": {"themeMode": "light", "primaryColor": 1}})",
            Json {{"themeMode", "system"}, {"primaryColor", 1}}},
        {1, R"({"themeProps": {"themeMode": "dark"}})", Json {{"themeMode", "dark"}}},
        {1, R"({"themeProps": {}})", Json {{"themeMode", "system"}}},
        {1, R"({})", Json {{"themeMode", "system"}}},
        // A layout newer than this build knows is taken as is and stored as current.
        {3, R"({"themeProps": {"themeMode": "light"}})", Json {{"themeMode", "light"}}},
    };
    for (const Case& c : cases) {
        start(Json {{"version", c.version}, {"config", c.settings}});
        // Without the reset, data from the previous case would satisfy the check below even if the
        // callback never ran.
        received_.reset();
        const Config config = migrate();
        ASSERT_TRUE(received_.has_value()) << c.settings;
        EXPECT_EQ(received_->configMap->at("themeProps"), c.expectedTheme) << c.settings;
        EXPECT_EQ(store_->values().at("version"), 2) << c.settings;
        EXPECT_EQ(toJson(config.themeProps)["themeMode"], c.expectedTheme["themeMode"]) << c.settings;
    }
}

TEST(MigrateThemeModeToSystem, LeavesWhatItCannotReadAlone)
{
    std::optional<Json> none;
    migrateThemeModeToSystem(none);
    EXPECT_EQ(none, std::nullopt);

    std::optional<Json> odd = Json {{"themeProps", "odd"}};
    migrateThemeModeToSystem(odd);
    EXPECT_EQ(odd, (Json {{"themeProps", "odd"}}));

    // A null mode counts as missing and is filled in, unlike a section that is no map, which is
    // left as it was.
    std::optional<Json> nullMode = Json::parse(R"({"themeProps": {"themeMode": null}})");
    migrateThemeModeToSystem(nullMode);
    EXPECT_EQ(nullMode->at("themeProps").at("themeMode"), "system");
}

TEST_F(MigrationTest, OldLayoutTakesLegacyOverridesAndDropsThemAfterStoring)
{
    // Both places set the port: the separate legacy entry's 7891 must win over the 1 inside the
    // settings. There is no version key, so the layout counts as 0, and rule "r" gets the first
    // id, 500.
    const Json legacy = Json {{"mixed-port", 7891}};
    const Json old = Json::parse(R"({"proxiesStyle": {}, "patchClashConfig": {"mixed-port": 1},
        "rules": [{"id": "r", "value": "DOMAIN,a.example,DIRECT"}]})");
    start(Json {{"config", old.dump()}, {"clash_config", legacy.dump()}});

    const Config config = migrate();
    EXPECT_EQ(config.patchClashConfig.mixedPort, 7891);
    EXPECT_EQ(received_->rules, std::vector<Rule> {Rule::parse("DOMAIN,a.example,DIRECT", 500)});
    EXPECT_FALSE(store_->values().contains("clash_config"));
    EXPECT_EQ(store_->values().at("version"), 2);
}

TEST_F(MigrationTest, FailedMigrationLeavesEverythingForTheNextStart)
{
    const Json legacy = Json {{"mixed-port", 7891}};
    const std::string old = R"({"proxiesStyle": {}})";
    const std::string broken = R"({"rules": [{"id": 7, "value": "DOMAIN,a,DIRECT"}]})";

    struct Case {
        const char* name;
        std::string settings;
        bool callbackFails;
    };
    // The two cases fail on either side of the callback. The numeric rule id stops the conversion
    // before it, while the second converts well and throws inside it. The legacy entry may go and
    // the version may be written only once the callback has succeeded, or the next start could not
    // try again.
    for (const Case& c : {Case {"conversion", broken, false}, Case {"storing", old, true}}) {
        start(Json {{"config", c.settings}, {"clash_config", legacy.dump()}});
        failCallback_ = c.callbackFails;
        EXPECT_ANY_THROW(migrate()) << c.name;
        EXPECT_FALSE(store_->values().contains("version")) << c.name;
        EXPECT_EQ(store_->values().at("clash_config"), legacy.dump()) << c.name;
        EXPECT_EQ(store_->values().at("config"), c.settings) << c.name;
    }
}

TEST_F(MigrationTest, ConversionFailureCarriesItsOwnText)
{
    // The entry has no value either, but the error must name the id, with its position in the
    // list.
    start(Json {{"config", R"({"rules": [{"id": 7}]})"}});
    try {
        migrate();
        FAIL() << "no error";
    } catch (const MigrationError& error) {
        EXPECT_NE(std::string(error.what()).find("rules[0].id"), std::string::npos) << error.what();
    }
}

TEST_F(MigrationTest, StartUpStoresRecordsThenSettings)
{
    const std::string old = R"({"proxiesStyle": {}, "currentProfileId": "p",
        "profiles": [{"id": "p", "label": "P", "autoUpdateDuration": 1}]})";

    struct Case {
        const char* name;
        QString databasePath;
        bool refuseSave;
        bool stored;
    };
    // The successful case has to stay first: start() does not reset nextId_, and the checks expect
    // profile "p" to become 500. The second path lies in a folder that does not exist, so the
    // database file cannot be created. In the third the database is usable and only the settings
    // are refused.
    const std::vector<Case> cases {
        {"database opens", home_.filePath("database.sqlite"), false, true},
        {"database cannot open", home_.filePath("missing/dir/database.sqlite"), false, false},
        {"settings save refused", home_.filePath("refused.sqlite"), true, false},
    };
    for (const Case& c : cases) {
        start(Json {{"config", old}});
        // Set after start(), which creates a new store each time; the old settings are already in
        // it by then.
        store_->setRefuseWrites(c.refuseSave);
        db::Database database({[p = c.databasePath.toStdString()] { return p; }, {}});
        auto run = [&]() {
            return awaitTask(migration_->migrationIfNeeded(
                preferences_->getConfigMap(), storeMigratedData(database, *preferences_)));
        };
        if (c.stored) {
            const Config config = run();
            EXPECT_EQ(config.currentProfileId, 500) << c.name;
            const auto profiles = awaitTask(db::ProfilesDao(database).query().get());
            ASSERT_EQ(profiles.size(), 1u) << c.name;
            EXPECT_EQ(profiles[0].id, 500) << c.name;
            EXPECT_EQ(Config::fromJson(*preferences_->getConfigMap(), credentials_), config) << c.name;
            EXPECT_EQ(store_->values().at("version"), 2) << c.name;
        } else {
            EXPECT_ANY_THROW(run()) << c.name;
            EXPECT_EQ(store_->values().at("config"), old) << c.name;
            EXPECT_FALSE(store_->values().contains("version")) << c.name;
        }
        // Closed in every case, also after a failed run, before the object goes out of scope.
        awaitTask(database.close());
    }
}

} // namespace
} // namespace quenzit
