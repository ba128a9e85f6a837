/*
 * Chooses which supported locale the interface runs in and loads its texts when that choice
 * changes. update() settles the list of wanted locales, lets resolve() pick from the supported
 * ones, and compares the pick with the one remembered from the previous call; a new pick goes to
 * the delegate, whose result becomes the shared accessor. Matching compares languages and
 * countries in their current form, so a deprecated code can still meet its replacement.
 */
#include "l10n/localization_host.h"

namespace quenzit {

namespace {

// Folds an absent script into the empty text, so that absent and empty count as equal during
// matching.
QString script(const LocaleValue& locale)
{
    return locale.scriptCode.value_or(QString());
}

QString country(const LocaleValue& locale)
{
    return locale.currentCountryCode().value_or(QString());
}

} // namespace

LocalizationHost::LocalizationHost(AppLocalizationDelegate delegate, QList<LocaleValue> supported)
    : m_delegate(delegate)
    , m_supported(std::move(supported))
{ }

LocaleValue LocalizationHost::resolve(
    const QList<LocaleValue>& preferred, const QList<LocaleValue>& supported)
{
    if (supported.isEmpty())
        return preferred.isEmpty() ? LocaleValue {QStringLiteral("en"), {}, {}} : preferred.front();
    // Weaker matches are only remembered while the loop runs, so a later preference with a
    // stronger match still wins. With en and ja supported and en_GB, ja preferred, en_GB only
    // leaves en as the language match, then ja matches in full and is returned.
    std::optional<LocaleValue> languageMatch;
    std::optional<LocaleValue> countryMatch;
    for (const LocaleValue& wanted : preferred) {
        const QString language = wanted.currentLanguageCode();
        auto find = [&](auto&& matches) -> std::optional<LocaleValue> {
            for (const LocaleValue& candidate : supported) {
                if (matches(candidate))
                    return candidate;
            }
            return std::nullopt;
        };
        auto sameLanguage = [&](const LocaleValue& c) { return c.currentLanguageCode() == language; };
        if (auto match = find([&](const LocaleValue& c) {
                return sameLanguage(c) && script(c) == script(wanted) && country(c) == country(wanted);
            }))
            return *match;
        if (!script(wanted).isEmpty()) {
            if (auto match
                = find([&](const LocaleValue& c) { return sameLanguage(c) && script(c) == script(wanted); }))
                return *match;
        }
        if (!country(wanted).isEmpty()) {
            if (auto match = find(
                    [&](const LocaleValue& c) { return sameLanguage(c) && country(c) == country(wanted); }))
                return *match;
        }
        if (!languageMatch)
            languageMatch = find(sameLanguage);
        if (!countryMatch && !country(wanted).isEmpty())
            countryMatch = find([&](const LocaleValue& c) { return country(c) == country(wanted); });
    }
    if (languageMatch)
        return *languageMatch;
    if (countryMatch)
        return *countryMatch;
    return supported.front();
}

bool LocalizationHost::update(
    const std::optional<LocaleValue>& requested, const QList<LocaleValue>& systemPreferred)
{
    // A request replaces the system's list instead of heading it, so a request that matches
    // nothing ends at the first supported locale, not at a system preference.
    const QList<LocaleValue> preferred = requested ? QList<LocaleValue> {*requested} : systemPreferred;
    const LocaleValue picked = resolve(preferred, m_supported);
    if (m_picked == picked && m_localizations)
        return false;
    m_picked = picked;
    if (!m_delegate.isSupported(picked))
        return false;
    m_localizations = m_delegate.load(picked);
    return true;
}

} // namespace quenzit
