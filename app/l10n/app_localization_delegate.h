#pragma once

#include "l10n/app_localizations.h"
#include "l10n/locale_value.h"

#include <QList>

#include <memory>

namespace quenzit {

// The supported locales in the order the application offers them: en, ja, ru, zh_CN. The first
// entry is what the locale matching falls back to.
const QList<LocaleValue>& supportedLocales();

// What the localisation host asks of the application's messages. Holds no data.
class AppLocalizationDelegate {
public:
    // True when the locale's language (in its current form) is one of the supported languages;
    // script and country are ignored.
    bool isSupported(const LocaleValue& locale) const;
    std::shared_ptr<const AppLocalizations> load(const LocaleValue& locale) const;
    // Every load completes in the call and reads process-wide state, so nothing is reloaded.
    bool shouldReload(const AppLocalizationDelegate&) const { return false; }
};

} // namespace quenzit
