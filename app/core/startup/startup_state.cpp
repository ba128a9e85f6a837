#include "core/startup/startup_state.h"

#include "common/system/build_settings.h"
#include "core/settings/developer_tools.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_startup.h"
#include "providers/seeds.h"

namespace quenzit {

QCoro::Task<Config> initGlobalState(GlobalState& global, int osMajorVersion, StartupInputs inputs)
{
    // Start-up has begun: the developer screen's crash test is no longer offered.
    setCrashTestOffered(false);
    global.setCoreSHA256(std::string(BuildSettings::kernelDigest()));
    global.initDynamicColor(inputs.platform);
    global.setFailureText([] { return AppLocalizations().operationFailed(); });

    const AppState initial = AppState::initial(osMajorVersion, inputs.platform.brightness());
    std::vector<Override> runtimeSeeds = buildAppStateOverrides(initial);
    global.setPackageInfo(inputs.packageInfo);

    std::optional<Json> stored = inputs.preferences.getConfigMap();
    QCoro::Task<Config> migrating
        = inputs.migration.migrationIfNeeded(std::move(stored), inputs.storeMigrated);
    Config config = co_await std::move(migrating);

    if (inputs.database) {
        runtimeSeeds.push_back(databaseProvider.overrideWithValue(inputs.database));
    }
    global.createContainer(
        std::move(runtimeSeeds), buildConfigOverrides(config), inputs.services, inputs.post);
    if (inputs.database) {
        co_await loadStartupProfiles(global.container());
    }

    const std::optional<std::string>& locale = config.appSettingProps.locale;
    loadStartupLocalization(
        locale ? std::optional<QString>(QString::fromStdString(*locale)) : std::nullopt, inputs.systemLocale);
    co_return config;
}

} // namespace quenzit
