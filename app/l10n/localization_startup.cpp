/*
 * Parses the stored setting, falls back to the system locale, and hands the result to the
 * accessor's load.
 */
#include "l10n/localization_startup.h"

namespace quenzit {

std::shared_ptr<const AppLocalizations> loadStartupLocalization(
    const std::optional<QString>& settingLocale, const LocaleValue& systemLocale)
{
    const LocaleValue requested = localeFromSettingText(settingLocale).value_or(systemLocale);
    return AppLocalizations::load(requested);
}

} // namespace quenzit
