/*
 * Checks how Preferences turns settings into entries of a key-value store and back. Settings and
 * legacy overrides are JSON text under their own keys, the version is a number, and the password
 * goes to a separate credential store. Most tests get their object from make() and look past it
 * into the memory store through store_, so they see what was really written. The last one works on
 * a damaged file, where there is no usable store.
 */
#include "common/credentials/memory_credential_store.h"
#include "common/preferences/json_file_preferences_store.h"
#include "common/preferences/memory_preferences_store.h"
#include "core/storage/preferences.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

DAVProps dav(std::string uri, std::string password)
{
    DAVProps props;
    props.uri = std::move(uri);
    props.user = "me";
    props.password = std::move(password);
    return props;
}

class PreferencesTest : public ::testing::Test {
protected:
    // The Preferences over a memory store filled with `initial`; the store stays observable.
    Preferences& make(const Json& initial = Json::object())
    {
        // Another call replaces the Preferences and its store, so references returned earlier and
        // the old store_ are no longer valid. The credential store stays the same throughout a
        // test.
        auto store = std::make_unique<MemoryPreferencesStore>(initial);
        store_ = store.get();
        preferences_.emplace(std::move(store), credentials_);
        return *preferences_;
    }

    MemoryCredentialStore credentials_;
    MemoryPreferencesStore* store_ = nullptr;
    std::optional<Preferences> preferences_;
};

TEST_F(PreferencesTest, ReadsStoredObjectsAndNothingElse)
{
    struct Case {
        const char* name;
        Json stored; // the value under both "config" and "clash_config"; null: key missing
        std::optional<Json> expected;
    };
    // Only text that parses to a JSON object is returned. The number 5 is not text, 1e400 is
    // beyond the range of a double, and the 5000 nested lists must end in an empty result instead
    // of exhausting the stack.
    const std::vector<Case> cases {
        {"missing", nullptr, std::nullopt},
        {"object", "{\"mode\":\"rule\"}", Json {{"mode", "rule"}}},
        {"not JSON", "{\"mode\":", std::nullopt},
        {"JSON list", "[1,2]", std::nullopt},
        {"JSON text", "\"x\"", std::nullopt},
        {"stored as integer", 5, std::nullopt},
        {"number out of range", R"({"windowProps":{"width":1e400}})", std::nullopt},
        {"nested too deep", std::string(5000, '[') + std::string(5000, ']'), std::nullopt},
    };
    for (const Case& c : cases) {
        Json initial = Json::object();
        // Here null means that the keys are left out, which differs from storing a JSON null under
        // them.
        if (!c.stored.is_null()) {
            initial["config"] = c.stored;
            initial["clash_config"] = c.stored;
        }
        Preferences& preferences = make(initial);
        EXPECT_EQ(preferences.getConfigMap(), c.expected) << c.name;
        EXPECT_EQ(preferences.getClashConfigMap(), c.expected) << c.name;
    }
}

TEST_F(PreferencesTest, VersionDefaultsToZeroAndIsStoredAsCurrent)
{
    Preferences& preferences = make();
    EXPECT_EQ(preferences.getVersion(), 0);
    // Takes no argument: the number written is the current layout, not one the caller chooses.
    preferences.setVersion();
    EXPECT_EQ(store_->values().at("version"), 2);
    EXPECT_EQ(preferences.getVersion(), 2);
}

TEST_F(PreferencesTest, SavesWholeRecordWithItsPasswordInTheCredentialStore)
{
    Preferences& preferences = make();
    Config config;
    config.overrideDns = true;
    config.davProps = dav("https://dav.example", "hunter2");
    ASSERT_TRUE(preferences.saveConfig(config));

    const std::string text = store_->values().at("config").get<std::string>();
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_EQ(credentials_.read(kDavPasswordCredential), "hunter2");
    // Reading joins the stored text with the password from the credential store, so equality needs
    // both halves to have been saved.
    EXPECT_EQ(Config::fromJson(*preferences.getConfigMap(), credentials_), config);
}

TEST_F(PreferencesTest, RefusedPasswordLeavesStoredSettingsAlone)
{
    Preferences& preferences = make(Json {{"config", "{\"overrideDns\":false}"}});
    // Once the password is refused the new text must not be written either, or the stored settings
    // would change without the password that belongs to them.
    credentials_.setRefuseWrites(true);
    Config config;
    config.overrideDns = true;
    config.davProps = dav("u", "hunter2");
    EXPECT_FALSE(preferences.saveConfig(config));
    EXPECT_EQ(store_->values().at("config"), "{\"overrideDns\":false}");
}

TEST_F(PreferencesTest, RefusingStoreReportsFailedSave)
{
    Preferences& preferences = make();
    store_->setRefuseWrites(true);
    // The credential store still accepts writes, so the failure can only come from the preferences
    // store.
    EXPECT_FALSE(preferences.saveConfig(Config {}));
    // These two calls report nothing to the test, so the untouched store is the only evidence that
    // they had no effect.
    preferences.setVersion();
    preferences.clearClashConfig();
    EXPECT_EQ(store_->values(), Json::object());
}

TEST_F(PreferencesTest, ClearingRemovesEveryKeyAndLegacyOverridesAlone)
{
    Preferences& preferences = make(Json {
        {"config", "{}"}, {"version", 2}, {"clash_config", "{}"}, {"auth_token", "t"}, {"auth_data", "d"}});
    // Removes one key; the four others stay until clearPreferences(), which also takes the two
    // auth entries.
    preferences.clearClashConfig();
    EXPECT_FALSE(store_->values().contains("clash_config"));
    EXPECT_TRUE(store_->values().contains("auth_token"));

    preferences.clearPreferences();
    EXPECT_EQ(store_->values(), Json::object());
}

TEST(PreferencesWithoutStore, GiveNeutralResultsAndNeverTouchTheDamagedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    {
        // The closing brace is missing, so the text is no valid JSON. The inner scope closes the
        // file, which puts the bytes on disk before the store opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"config\": \"{}\", \"version\": 2");
    }
    MemoryCredentialStore credentials;
    Preferences preferences(openPreferencesStore(path), credentials);

    EXPECT_FALSE(preferences.isInit());
    EXPECT_EQ(preferences.getConfigMap(), std::nullopt);
    EXPECT_EQ(preferences.getVersion(), 0);
    EXPECT_EQ(preferences.getClashConfigMap(), std::nullopt);
    EXPECT_FALSE(preferences.saveConfig(Config {}));
    // With a working store each of these three would change the contents, so the comparison with
    // the original bytes below covers them too.
    preferences.setVersion();
    preferences.clearClashConfig();
    preferences.clearPreferences();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "{\"config\": \"{}\", \"version\": 2");

    // The one way forward the user may choose: the file goes aside, the next start opens empty.
    file.close();
    // A non-empty result means the move worked. After it the path is free, and a missing file
    // opens as an empty, usable store where the damaged one did not.
    ASSERT_FALSE(setAsideDamagedPreferences(path, 1).isEmpty());
    EXPECT_TRUE(Preferences(openPreferencesStore(path), credentials).isInit());
}

} // namespace
} // namespace quenzit
