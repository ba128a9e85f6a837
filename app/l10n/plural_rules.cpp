/*
 * Chooses the plural form of a message for a whole number. choosePluralForm() first tries the
 * forms written for exactly 0, 1 or 2, then asks pluralCategory() for the category under the
 * locale's rule and maps it to a form the message has. The category comes from a written-out rule
 * where the name leads to one, otherwise from ICU if it is built in, and failing both it is other.
 */
#include "l10n/plural_rules.h"

#include "l10n/locale_names.h"

#include <QByteArray>

#ifdef QUENZIT_HAVE_ICU
#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <memory>
#endif

namespace quenzit {

namespace {

using Rule = PluralCategory (*)(qint64);

PluralCategory englishRule(qint64 n)
{
    return n == 1 ? PluralCategory::one : PluralCategory::other;
}

// Examples: 21 leaves 1 and 21, so it is one; 11 also ends in 1 but is excluded and becomes many;
// 3 is few, while 13 falls in the excluded range 12 to 14 and is many.
PluralCategory russianRule(qint64 n)
{
    // The remainder of a negative number is negative in C++, so without the magnitude -21 would
    // give -1 and miss the test for one.
    const qint64 magnitude = n < 0 ? -n : n;
    const qint64 mod10 = magnitude % 10;
    const qint64 mod100 = magnitude % 100;
    if (mod10 == 1 && mod100 != 11)
        return PluralCategory::one;
    if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14))
        return PluralCategory::few;
    // Whole numbers that are neither one nor few are all many; other is left to fractions.
    return PluralCategory::many;
}

PluralCategory alwaysOther(qint64)
{
    return PluralCategory::other;
}

// Null means that no rule is written out for the name. pluralCategory() uses this as its test for
// a known name, so a language added here is recognised there without another list.
Rule writtenOutRule(const QString& name)
{
    if (name == u"en")
        return englishRule;
    if (name == u"ru")
        return russianRule;
    if (name == u"ja" || name == u"zh")
        return alwaysOther;
    return nullptr;
}

#ifdef QUENZIT_HAVE_ICU
std::optional<PluralCategory> icuCategory(const QString& localeName, qint64 count)
{
    // Only the language part reaches ICU, so a country or script in the name has no influence on
    // the rule.
    const QString language = shortLocale(localeName);
    const icu::Locale locale(language.toLatin1().constData());
    if (locale.isBogus())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(locale, status));
    if (U_FAILURE(status) || !rules)
        return std::nullopt;
    const icu::UnicodeString keyword = rules->select(static_cast<int32_t>(count));
    std::string text;
    keyword.toUTF8String(text);
    if (text == "zero")
        return PluralCategory::zero;
    if (text == "one")
        return PluralCategory::one;
    if (text == "two")
        return PluralCategory::two;
    if (text == "few")
        return PluralCategory::few;
    if (text == "many")
        return PluralCategory::many;
    return PluralCategory::other;
}
#endif

} // namespace

PluralCategory pluralCategory(const QString& localeName, qint64 count)
{
    const auto verified = verifiedLocale(
        localeName, [](const QString& name) { return writtenOutRule(name) != nullptr; },
        [](const QString&) -> std::optional<QString> { return std::nullopt; });
    // The name was accepted by the same table, so the rule pointer is not null here.
    if (verified)
        return writtenOutRule(*verified)(count);
#ifdef QUENZIT_HAVE_ICU
    // ICU takes counts as 32-bit integers; a larger count keeps its last digits, which is all
    // any CLDR integer rule looks at.
    if (count > 1'000'000'000 || count < -1'000'000'000)
        count = count % 1'000'000'000;
    if (const auto category = icuCategory(localeName, count))
        return *category;
#endif
    return PluralCategory::other;
}

// The result refers into the given forms, so they must live as long as it is used.
const QString& choosePluralForm(qint64 count, const PluralForms& forms, const QString& localeName)
{
    // The exact forms come before the locale's rule. Japanese puts every count under other, yet a
    // message with a one form still uses it for 1. In Russian, 21 has no exact form and reaches
    // the one form through its category.
    if (count == 0 && forms.zero)
        return *forms.zero;
    if (count == 1 && forms.one)
        return *forms.one;
    if (count == 2 && forms.two)
        return *forms.two;
    switch (pluralCategory(localeName, count)) {
    case PluralCategory::zero:
        return forms.zero ? *forms.zero : forms.other;
    case PluralCategory::one:
        return forms.one ? *forms.one : forms.other;
    case PluralCategory::two:
        // A missing two form steps down to few before other, unlike the remaining categories,
        // which go straight to other.
        if (forms.two)
            return *forms.two;
        return forms.few ? *forms.few : forms.other;
    case PluralCategory::few:
        return forms.few ? *forms.few : forms.other;
    case PluralCategory::many:
        return forms.many ? *forms.many : forms.other;
    case PluralCategory::other:
        break;
    }
    return forms.other;
}

} // namespace quenzit
