/*
 * Builds the state the app starts with, in an order where each step feeds the next. The stored
 * settings pass through the migration before the container is made, since its settings seeds come
 * from the result; the profiles are read after that, since they load into the container. The
 * language comes last on the normal path, and just before the throw when the database is
 * unreadable.
 */
#include "core/startup/startup_state.h"

#include "common/log/common_print.h"
#include "common/system/build_settings.h"
#include "core/settings/developer_tools.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_startup.h"
#include "providers/seeds.h"

#include <QDir>

#include <optional>

namespace quenzit {

DamagedDatabaseError::DamagedDatabaseError(const QString& message)
    : std::runtime_error(message.toStdString())
{ }

QCoro::Task<Config> initGlobalState(GlobalState& global, int osMajorVersion, StartupInputs inputs)
{
    // Start-up has begun: the developer screen's crash test is no longer offered.
    setCrashTestOffered(false);
    global.setCoreSHA256(std::string(BuildSettings::kernelDigest()));
    global.initDynamicColor(inputs.platform);
    // The text is looked up when a failure is told, not here, where the stored language is not
    // loaded yet.
    global.setFailureText([] { return AppLocalizations().operationFailed(); });

    const AppState initial = AppState::initial(osMajorVersion, inputs.platform.brightness());
    std::vector<Override> runtimeSeeds = buildAppStateOverrides(initial);
    global.setPackageInfo(inputs.packageInfo);

    std::optional<Json> stored = inputs.preferences.getConfigMap();
    QCoro::Task<Config> migrating
        = inputs.migration.migrationIfNeeded(std::move(stored), inputs.storeMigrated);
    // A failure here leaves the coroutine before createContainer() is reached.
    Config config = co_await std::move(migrating);

    // Has to join the seeds before they are moved into the container below.
    if (inputs.database) {
        runtimeSeeds.push_back(databaseProvider.overrideWithValue(inputs.database));
    }
    global.createContainer(
        std::move(runtimeSeeds), buildConfigOverrides(config), inputs.services, inputs.post);
    if (inputs.database) {
        std::optional<std::string> unreadable;
        try {
            co_await loadStartupProfiles(global.container());
        } catch (const std::exception& error) {
            // Only the text is kept, so the logging and the language loading run after the handler
            // has ended. Exceptions not derived from std::exception pass through unconverted.
            unreadable = error.what();
        }
        if (unreadable) {
            // The user reads the catalogue's words in their language; the file and the reason,
            // which only a repair needs, go to the log.
            const QString path
                = inputs.services.appPath ? inputs.services.appPath->databasePath() : QString();
            commonPrint().log("the database "
                    + (path.isEmpty() ? std::string()
                                      : "\"" + QDir::toNativeSeparators(path).toStdString() + "\" ")
                    + "cannot be read (" + *unreadable + "); it was left as it is",
                LogLevel::error);
            const std::optional<std::string>& locale = config.appSettingProps.locale;
            // Must come before the throw, whose message is taken from the catalogue at that
            // moment; the normal loading further down is not reached on this path.
            loadStartupLocalization(
                locale ? std::optional<QString>(QString::fromStdString(*locale)) : std::nullopt,
                inputs.systemLocale);
            throw DamagedDatabaseError(AppLocalizations().databaseDamaged());
        }
    }

    const std::optional<std::string>& locale = config.appSettingProps.locale;
    loadStartupLocalization(
        locale ? std::optional<QString>(QString::fromStdString(*locale)) : std::nullopt, inputs.systemLocale);
    co_return config;
}

} // namespace quenzit
