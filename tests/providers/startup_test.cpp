// The state side of start-up: stored settings to seeded container and language.
#include "core/startup/startup_state.h"

#include "await_task.h"
#include "common/credentials/memory_credential_store.h"
#include "common/files/app_path.h"
#include "common/preferences/memory_preferences_store.h"
#include "core/settings/developer_tools.h"
#include "core/storage/migration.h"
#include "l10n/current_app_localizations.h"
#include "providers/runtime_holders.h"
#include "providers/settings_holders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using testkit::awaitTask;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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

    Config startWith(const Json& stored)
    {
        auto store = std::make_unique<MemoryPreferencesStore>(stored);
        preferences.emplace(std::move(store), credentials);
        migration.emplace(*preferences, paths);
        platform.currentBrightness = Brightness::dark;
        platform.majorVersion = 10;
        StartupInputs inputs {platform, PackageInfo {"Quenzit", "id", "0.1.0", ""}, *preferences, *migration,
            [](MigrationData) -> QCoro::Task<Config> { co_return Config {}; }, StateServices {},
            LocaleValue {QStringLiteral("en"), std::nullopt, QStringLiteral("US")}, [](auto) {}};
        return awaitTask(initGlobalState(global, platform.majorVersion, std::move(inputs)));
    }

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
    startWith(stored(Json::object()));
    EXPECT_EQ(currentAppLocalizations().confirm(), QStringLiteral("Confirm"));
}

TEST_F(StartupTest, DamagedSettingsStopBeforeTheContainerExists)
{
    EXPECT_THROW(startWith(stored({{"overrideDns", "yes"}})), LocalDataDamagedError);
    EXPECT_FALSE(global.hasContainer());
}

} // namespace
} // namespace quenzit
