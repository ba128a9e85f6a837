/*
 * Passes the locale setting to the shared localization bridge, once from a direct read and then
 * from a listener on later changes.
 */
#include "main/language_follow.h"

#include "application/localization_bridge.h"
#include "providers/settings_holders.h"

namespace quenzit {

namespace {

QString languageSettingText(const AppSettingProps& props)
{
    // An unset locale is passed on as an empty string, so clearing the setting reaches the bridge
    // too.
    return QString::fromStdString(props.locale.value_or(std::string()));
}

} // namespace

Subscription followLanguageSetting(ProviderContainer& state)
{
    LocalizationBridge::instance()->setLocaleSetting(languageSettingText(state.read(appSettingProvider)));
    return state.listen(
        appSettingProvider,
        [](const AppSettingProps*, const AppSettingProps& next) {
            LocalizationBridge::instance()->setLocaleSetting(languageSettingText(next));
        },
        false);
}

} // namespace quenzit
