/*
 * Holds the list of offered locales and answers the host's support and load requests; loading is
 * passed on to AppLocalizations.
 */
#include "l10n/app_localization_delegate.h"

namespace quenzit {

const QList<LocaleValue>& supportedLocales()
{
    static const QList<LocaleValue> locales {
        LocaleValue {QStringLiteral("en"), std::nullopt, std::nullopt},
        LocaleValue {QStringLiteral("ja"), std::nullopt, std::nullopt},
        LocaleValue {QStringLiteral("ru"), std::nullopt, std::nullopt},
        LocaleValue {QStringLiteral("zh"), std::nullopt, QStringLiteral("CN")},
    };
    return locales;
}

bool AppLocalizationDelegate::isSupported(const LocaleValue& locale) const
{
    const QString language = locale.currentLanguageCode();
    for (const LocaleValue& supported : supportedLocales()) {
        // Both sides are compared in their current form and by language alone, so zh_TW is
        // supported through the zh_CN entry and en_GB through en.
        if (supported.currentLanguageCode() == language)
            return true;
    }
    return false;
}

std::shared_ptr<const AppLocalizations> AppLocalizationDelegate::load(const LocaleValue& locale) const
{
    return AppLocalizations::load(locale);
}

} // namespace quenzit
