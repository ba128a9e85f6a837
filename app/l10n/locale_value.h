#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quenzit {

// A locale as the view toolkit hands it over: language, optional script, optional country.
// "Present but empty" and "absent" are different for the country code, which is why the
// optional parts are not plain strings.
struct LocaleValue {
    QString languageCode;
    std::optional<QString> scriptCode;
    std::optional<QString> countryCode;

    bool operator==(const LocaleValue&) const = default;

    // Language code with deprecated subtags replaced by their preferred values.
    QString currentLanguageCode() const;
    // Country code with deprecated regions replaced, or none.
    std::optional<QString> currentCountryCode() const;

    // language, then "_script" and "_country" when present and not empty ("en", "zh_CN").
    QString toName() const;
    // language, then "_country" when the country is present: the form stored by the
    // language setting and used as a message key for the language's display name.
    QString toLanguageTag() const;
};

// Parses a stored language setting: split at "_" into language, language+country or
// language+script+country; parts are taken as they stand. None, or a text with more than
// three parts, gives none.
std::optional<LocaleValue> localeFromSettingText(const std::optional<QString>& text);

// Parses a BCP 47 tag as reported by the operating system ("en-US", "zh-Hans-CN", "ja").
// Extensions and variants are ignored. An empty tag gives none.
std::optional<LocaleValue> localeFromBcp47(const QString& tag);

// The operating system's preferred locales, most preferred first, and the primary one.
QList<LocaleValue> systemPreferredLocales();
LocaleValue systemPrimaryLocale();

} // namespace quenzit
