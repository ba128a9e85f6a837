/*
 * Checks the conversion of old settings with text ids into records with numeric ids, links between
 * them and files named after the new ids. Each test passes a JSON map to convert(), then compares
 * the returned MigrationData and the files in a temporary folder. Ids come from one counter
 * starting at 100 and shared by scripts, rules and profiles, so the expected numbers also pin the
 * order in which entries are converted.
 */
#include "common/credentials/memory_credential_store.h"
#include "common/time/fake_clock.h"
#include "core/storage/old_settings_conversion.h"
#include "models/config/config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

class OldSettingsConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home("profiles")));
        // Only p1 gets a file, so the main test covers both a profile with a file to copy and one
        // without.
        write(home("profiles/p1.yaml"), "proxies: []\n");
    }

    QString home(const QString& relative = {}) const
    {
        return relative.isEmpty() ? dir_.path() : dir_.filePath(relative);
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // The marker keeps a missing file from comparing equal to an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    MigrationData convert(Json map)
    {
        // Both homes are the same folder, so files written under new ids land beside the old ones.
        return convertOldSettings(std::move(map), ConversionHomes {home(), home()}, newId_, clock_);
    }

    QTemporaryDir dir_;
    FakeClock clock_;
    std::int64_t nextId_ = 100;
    std::function<std::int64_t()> newId_ = [this] { return nextId_++; };
};

// Settings as the oldest layout stored them.
Json oldSettings()
{
    // Several entries are incomplete on purpose: a script without content, a profile without an
    // id, a script reference that leads nowhere, and a disabled rule that only the second profile
    // defines. None of them may stop the conversion.
    return Json::parse(R"({
      "isAccessControl": true,
      "accessControl": {"acceptList": ["com.example"]},
      "vpnProps": {"enable": true},
      "dav": {"uri": "https://dav.example", "user": "me"},
      "appSetting": {"recoveryStrategy": "override"},
      "proxiesStyle": {},
      "scripts": [
        {"id": "shared", "label": "Main", "content": "function main(c) { return c }"},
        {"id": "no-body", "label": "Broken"}
      ],
      "rules": [
        {"id": "shared", "value": "DOMAIN,example.com,DIRECT"},
        {"id": "r2", "value": "IP-CIDR,10.0.0.0/8,REJECT,no-resolve"}
      ],
      "profiles": [
        {"id": "p1", "label": "One", "autoUpdateDuration": 86400000000,
         "overwrite": {"type": "script",
           "standardOverwrite": {
             "addedRules": [{"id": "a1", "value": "DOMAIN-SUFFIX,ads.example,REJECT"}],
             "disabledRuleIds": ["r2", "later"]},
           "scriptOverwrite": {"scriptId": "shared"}}},
        {"id": "p2", "label": "Two", "autoUpdateDuration": 1,
         "overwrite": {"type": "standard",
           "standardOverwrite": {"addedRules": [{"id": "later", "value": "DOMAIN,b.example,DIRECT"}]},
           "scriptOverwrite": {"scriptId": "unknown"}}},
        {"label": "without id"}
      ],
      "currentProfileId": "p2"
    })");
}

TEST_F(OldSettingsConversionTest, MovesRecordsOutAndRenamesSections)
{
    const MigrationData data = convert(oldSettings());

    // Ids are handed out in order of first sighting; "shared" names a script and a rule.
    ASSERT_EQ(data.scripts.size(), 1u);
    // The full order is shared 100, r2 101, p1 102, a1 103, p2 104, later 105. The script without
    // content uses up no number, or r2 would be 102. A profile takes its id before the rules it
    // adds.
    EXPECT_EQ(data.scripts[0].id, 100);
    EXPECT_EQ(data.scripts[0].label, "Main");
    EXPECT_EQ(data.scripts[0].lastUpdateTime.toMSecsSinceEpoch(), clock_.epochMilliseconds());
    EXPECT_EQ(read(home("scripts/100.js")), "function main(c) { return c }");
    // The exact listing proves that the script without content left no file behind.
    EXPECT_EQ(QDir(home("scripts")).entryList(QDir::Files), QStringList {"100.js"});

    const std::vector<Rule> rules {
        Rule::parse("DOMAIN,example.com,DIRECT", 100),
        Rule::parse("IP-CIDR,10.0.0.0/8,REJECT,no-resolve", 101),
        Rule::parse("DOMAIN-SUFFIX,ads.example,REJECT", 103),
        Rule::parse("DOMAIN,b.example,DIRECT", 105),
    };
    EXPECT_EQ(data.rules, rules);
    // An empty first value marks a rule from the top-level list; otherwise it is the profile's new
    // id. So {102, 101, disabled} says that p1 switches off r2.
    const std::vector<ProfileRuleLink> links {
        {std::nullopt, 100, std::nullopt, std::nullopt},
        {std::nullopt, 101, std::nullopt, std::nullopt},
        {102, 103, RuleScene::added, std::nullopt},
        // "later" was not known yet when the first profile was converted: no link for it.
        {102, 101, RuleScene::disabled, std::nullopt},
        {104, 105, RuleScene::added, std::nullopt},
    };
    EXPECT_EQ(data.links, links);
    EXPECT_TRUE(data.proxyGroups.empty());

    ASSERT_EQ(data.profiles.size(), 2u);
    EXPECT_EQ(data.profiles[0].id, 102);
    EXPECT_EQ(data.profiles[0].label, "One");
    EXPECT_EQ(data.profiles[0].scriptId, 100);
    EXPECT_EQ(data.profiles[0].overwriteType, OverwriteType::script);
    EXPECT_EQ(data.profiles[1].id, 104);
    // The script id "unknown" matches no converted script, so the profile is kept without one.
    EXPECT_EQ(data.profiles[1].scriptId, std::nullopt);
    EXPECT_EQ(data.profiles[1].overwriteType, OverwriteType::standard);
    EXPECT_EQ(read(home("profiles/102.yaml")), "proxies: []\n");
    EXPECT_FALSE(QFileInfo::exists(home("profiles/104.yaml"))) << "the old profile had no file";
    EXPECT_FALSE(QFileInfo::exists(home("profiles/p2.yaml")));

    // The converted settings read as today's record.
    ASSERT_TRUE(data.configMap.has_value());
    MemoryCredentialStore credentials;
    const Config config = Config::fromJson(*data.configMap, credentials);
    // The selected profile follows its record: "p2" became 104.
    EXPECT_EQ(config.currentProfileId, 104);
    EXPECT_EQ(config.appSettingProps.restoreStrategy, RestoreStrategy::override);
    EXPECT_TRUE(config.vpnProps.accessControlProps.enable);
    EXPECT_EQ(config.vpnProps.accessControlProps.acceptList, std::vector<std::string> {"com.example"});
    ASSERT_TRUE(config.davProps.has_value());
    EXPECT_EQ(config.davProps->uri, "https://dav.example");
    EXPECT_EQ(config.scripts, data.scripts);
    // Only the two top-level rules belong in the settings; those added by profiles appear just in
    // data.rules and are reached through links.
    EXPECT_EQ(config.rules, std::vector<Rule>(rules.begin(), rules.begin() + 2));
}

TEST_F(OldSettingsConversionTest, TakesScriptsFromTheirSectionWhenTheListIsEmpty)
{
    // The empty top-level list must not hide the script in the section. The selected profile does
    // not exist, so its id becomes null instead of being handed a new number.
    const Json map = Json::parse(R"({
      "scripts": [],
      "scriptProps": {"scripts": [{"id": "s", "label": "L", "content": "body"}]},
      "currentProfileId": "nobody"
    })");
    const MigrationData data = convert(map);
    ASSERT_EQ(data.scripts.size(), 1u);
    EXPECT_EQ(read(home("scripts/100.js")), "body");
    EXPECT_EQ(data.configMap->at("currentProfileId"), nullptr);
    // The map has no app settings at all, yet the section is created with a null strategy.
    EXPECT_EQ(data.configMap->at("appSettingProps"), (Json {{"restoreStrategy", nullptr}}));
}

TEST_F(OldSettingsConversionTest, RejectsEntriesItCannotSkip)
{
    struct Case {
        const char* name;
        const char* map;
    };
    // These entries fail the whole conversion instead of being dropped. A profile without an id is
    // skipped, for example, but a rule added by a profile must have one.
    const std::vector<Case> cases {
        {"rule id not text", R"({"rules": [{"id": 5, "value": "DOMAIN,a,DIRECT"}]})"},
        {"rule text without target", R"({"rules": [{"id": "r", "value": "DOMAIN"}]})"},
        {"rules not a list", R"({"rules": {"id": "r"}})"},
        {"added rule id missing", R"({"profiles": [{"id": "p", "autoUpdateDuration": 1,
            "overwrite": {"standardOverwrite": {"addedRules": [{"value": "DOMAIN,a,DIRECT"}]}}}]})"},
        {"profile the reader rejects", R"({"profiles": [{"id": "p", "label": 3}]})"},
        {"access control not a map", R"({"accessControl": true})"},
    };
    for (const Case& c : cases)
        EXPECT_ANY_THROW(convert(Json::parse(c.map))) << c.name;
}

TEST_F(OldSettingsConversionTest, OldIdThatIsNoPlainFileNameCopiesNothing)
{
    // The file has to exist where profiles/../outside.yaml leads; otherwise there would be nothing
    // to copy and the check would pass for the wrong reason. The profile itself is still
    // converted, as 100.
    write(home("outside.yaml"), "secret: 1\n");
    const MigrationData data
        = convert(Json::parse(R"({"profiles": [{"id": "../outside", "autoUpdateDuration": 1}]})"));
    ASSERT_EQ(data.profiles.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(home("profiles/100.yaml")));
}

} // namespace
} // namespace quenzit
