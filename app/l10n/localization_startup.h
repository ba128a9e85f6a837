#pragma once

#include "l10n/app_localizations.h"
#include "l10n/locale_value.h"

#include <QString>

#include <memory>
#include <optional>

namespace quenzit {

// The language step of start-up: the stored language setting when it parses, else the system's
// primary locale, loaded before any window, tray or controller exists. Never fails.
std::shared_ptr<const AppLocalizations> loadStartupLocalization(
    const std::optional<QString>& settingLocale, const LocaleValue& systemLocale = systemPrimaryLocale());

} // namespace quenzit
