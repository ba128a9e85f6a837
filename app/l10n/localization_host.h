#pragma once

#include "l10n/app_localization_delegate.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_value.h"

#include <QList>

#include <memory>
#include <optional>

namespace quenzit {

// Stands in for the view toolkit's localisation host: picks one supported locale for the
// requested locale (or, with none requested, for the system's preferred locales) and loads the
// delegate when the picked locale changes. An unchanged pick is never loaded twice.
class LocalizationHost {
public:
    explicit LocalizationHost(
        AppLocalizationDelegate delegate = {}, QList<LocaleValue> supported = supportedLocales());

    // Applies the language setting; true when a load happened.
    bool update(const std::optional<LocaleValue>& requested, const QList<LocaleValue>& systemPreferred);

    std::optional<LocaleValue> pickedLocale() const { return m_picked; }
    // The loaded accessor; null before the first update.
    std::shared_ptr<const AppLocalizations> localizations() const { return m_localizations; }

    // Default matching, for each preferred locale in order: full match, then language and
    // script, then language and country; failing those, the first language-only match, then the
    // first country-only match, else the first supported locale.
    static LocaleValue resolve(const QList<LocaleValue>& preferred, const QList<LocaleValue>& supported);

private:
    AppLocalizationDelegate m_delegate;
    QList<LocaleValue> m_supported;
    std::optional<LocaleValue> m_picked;
    std::shared_ptr<const AppLocalizations> m_localizations;
};

} // namespace quenzit
