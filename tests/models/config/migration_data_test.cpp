/*
 * Checks when two MigrationData values are equal and that their optional settings object can be
 * read as a Config. Settings compare without regard to key order, whereas the order of rules
 * matters.
 */
#include <gtest/gtest.h>

#include "common/credentials/memory_credential_store.h"
#include "models/config/config.h"
#include "models/config/migration_data.h"

namespace quenzit {
namespace {

TEST(MigrationData, SettingsCompareAsMapsAndListsInOrder)
{
    MigrationData a;
    a.configMap = Json::parse(R"({"overrideDns": true, "windowProps": {"width": 1, "height": 2}})");
    Rule first;
    first.id = 1;
    Rule second;
    second.id = 2;
    a.rules = {first, second};
    a.links = {ProfileRuleLink {std::nullopt, 1, std::nullopt, "a0"}};

    // Both the outer keys and the nested width and height swap places below, so order must be
    // ignored at each of these levels.
    MigrationData b = a;
    b.configMap = Json::parse(R"({"windowProps": {"height": 2, "width": 1}, "overrideDns": true})");
    EXPECT_EQ(a, b);

    MigrationData changedValue = a;
    changedValue.configMap = Json::parse(R"({"overrideDns": false, "windowProps": {}})");
    EXPECT_NE(a, changedValue);

    MigrationData noSettings = a;
    // Unset settings differ from present ones but equal other unset settings.
    noSettings.configMap.reset();
    EXPECT_NE(a, noSettings);
    EXPECT_EQ(noSettings, noSettings);

    MigrationData reordered = a;
    reordered.rules = {second, first};
    EXPECT_NE(a, reordered);
}

TEST(MigrationData, SettingsObjectReadsIntoTheRecord)
{
    MemoryCredentialStore credentials;
    MigrationData data;
    // Unset settings are passed on as a null Json, which reads as the default record.
    EXPECT_EQ(Config::realFromJson(data.configMap.value_or(Json()), credentials), Config {});
    data.configMap = Json::parse(R"({"currentProfileId": 9007199254740993})");
    EXPECT_EQ(Config::realFromJson(*data.configMap, credentials).currentProfileId, INT64_C(9007199254740993));
}

} // namespace
} // namespace quenzit
