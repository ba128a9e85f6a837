/*
 * Checks how locale names are normalised, shortened and split into parts, and which supported
 * locale is picked for a list of preferences. Canonical form, short form and alias are tested
 * alone first, then as the steps that verifiedLocale tries in turn. A LocaleValue comes from one
 * of two parsers, for stored settings with underscores and for system tags with hyphens. The
 * delegate and the host then decide by those parts.
 */
#include "l10n/app_localization_delegate.h"
#include "l10n/locale_names.h"
#include "l10n/locale_value.h"
#include "l10n/localization_host.h"

#include "localization_fixture.h"

#include <gtest/gtest.h>

#include <QSet>

namespace quenzit {
namespace {

struct NameCase {
    const char* input;
    const char* expected;
};

TEST(LocaleNames, CanonicalForm)
{
    // The separator becomes an underscore and a two-letter country becomes upper case, while the
    // language keeps its case, as "ZH_CN" shows. Names that are already canonical or have no
    // separator pass unchanged; "C" is a special case and becomes "en_ISO".
    const NameCase cases[] = {
        {"en-us", "en_US"},
        {"zh_tw", "zh_TW"},
        {"fil-ph", "fil_PH"},
        {"zh_Hans_CN", "zh_Hans_CN"},
        {"pt", "pt"},
        {"ZH_CN", "ZH_CN"},
        {"C", "en_ISO"},
        {"en_US", "en_US"},
        {"english", "english"},
        {"de-1996", "de_1996"},
        {"es-419", "es_419"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(canonicalizedLocale(c.input), QString::fromLatin1(c.expected)) << c.input;
}

TEST(LocaleNames, ShortForm)
{
    // With a separator, the part before it is the result. Without one, "EN" and "FIL" are put in
    // lower case but the longer "English" is kept. "invalid" is an exception and gives "in".
    const NameCase cases[] = {
        {"zh_TW", "zh"},
        {"zh_Hans_CN", "zh"},
        {"zh", "zh"},
        {"en_US", "en"},
        {"EN", "en"},
        {"invalid", "in"},
        {"x", "x"},
        {"fil-PH", "fil"},
        {"English", "English"},
        {"FIL", "fil"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(shortLocale(c.input), QString::fromLatin1(c.expected)) << c.input;
}

TEST(LocaleNames, AliasPairsSwapBothWays)
{
    // Only a bare language code has an alias: "iw_IL" comes back unchanged, so a caller has to
    // shorten a name before it asks. A code without a partner returns itself.
    const NameCase cases[] = {
        {"iw", "he"},
        {"he", "iw"},
        {"fil", "tl"},
        {"tl", "fil"},
        {"id", "in"},
        {"in", "id"},
        {"no", "nb"},
        {"nb", "no"},
        {"en", "en"},
        {"iw_IL", "iw_IL"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(localeAlias(c.input), QString::fromLatin1(c.expected)) << c.input;
}

TEST(LocaleNames, VerificationTriesTheFormsInOrder)
{
    // The known set stands for the locales that exist; the lookup may ask only through the
    // predicate built on it.
    struct Case {
        const char* name;
        QSet<QString> known;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"en_US", {"en_US", "en"}, "en_US"}, // the name itself first
        {"en-us", {"en", "en_US"}, "en_US"}, // canonical before short
        {"ru_RU", {"ru", "fallback"}, "ru"}, // short form
        {"iw", {"he"}, "he"}, // alias
        {"iw_IL", {"he"}, "he"}, // alias of the short form
        {"pt_BR", {"en", "fallback"}, "fallback"}, // last resort
        {"pt_BR", {"en"}, std::nullopt}, // failure handler answers
    };
    for (const Case& c : cases) {
        // The failure handler returns no value, so a result can only come from a form that was
        // found to exist.
        const auto result = verifiedLocale(
            c.name, [&](const QString& name) { return c.known.contains(name); },
            [](const QString&) -> std::optional<QString> { return std::nullopt; });
        EXPECT_EQ(result, c.expected) << c.name;
    }
    // Nothing is known here, not even "fallback", so the handler decides, and its answer is
    // returned without asking the predicate about it.
    const auto echoed = verifiedLocale(
        "pt_BR", [](const QString&) { return false; },
        [](const QString& name) -> std::optional<QString> { return name; });
    EXPECT_EQ(echoed, QStringLiteral("pt_BR"));
}

TEST(LocaleValues, NamesAndTags)
{
    struct Case {
        LocaleValue locale;
        const char* name;
        const char* tag;
    };
    // The name keeps the script, the tag drops it: zh, Hans, CN gives "zh_Hans_CN" and "zh_CN". An
    // empty country differs from none at all in the tag, where it leaves the underscore of "zh_",
    // while the name ignores it. Only the two strings translate deprecated codes or not; the parts
    // stay as given.
    const Case cases[] = {
        {{"en", std::nullopt, std::nullopt}, "en", "en"},
        {{"zh", std::nullopt, "CN"}, "zh_CN", "zh_CN"},
        {{"zh", "Hans", "CN"}, "zh_Hans_CN", "zh_CN"},
        {{"zh", "", ""}, "zh", "zh_"},
        {{"iw", std::nullopt, "IL"}, "he_IL", "iw_IL"}, // deprecated subtags read in current form
        {{"my", std::nullopt, "BU"}, "my_MM", "my_BU"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.locale.toName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.locale.toLanguageTag(), QString::fromLatin1(c.tag));
    }
}

TEST(LocaleValues, StoredSettingParsesIntoParts)
{
    using L = LocaleValue;
    // No stored value stays no value, which keeps "not set" apart from any locale.
    EXPECT_EQ(localeFromSettingText(std::nullopt), std::nullopt);
    EXPECT_EQ(localeFromSettingText(QStringLiteral("ja")), (L {"ja", std::nullopt, std::nullopt}));
    EXPECT_EQ(localeFromSettingText(QStringLiteral("zh_CN")), (L {"zh", std::nullopt, "CN"}));
    EXPECT_EQ(localeFromSettingText(QStringLiteral("zh_Hans_CN")), (L {"zh", "Hans", "CN"}));
    // One to three parts are accepted; a fourth makes the whole text unusable instead of being cut
    // off.
    EXPECT_EQ(localeFromSettingText(QStringLiteral("a_b_c_d")), std::nullopt);
    // An empty text still counts as set and splits into one empty part, so it yields a locale with
    // an empty language.
    EXPECT_EQ(localeFromSettingText(QString()), (L {"", std::nullopt, std::nullopt}));
    // Parsing does not change the case, so such a value fails a case-sensitive language match
    // later.
    EXPECT_EQ(localeFromSettingText(QStringLiteral("EN_us")), (L {"EN", std::nullopt, "us"}));
}

TEST(LocaleValues, SystemTagsParse)
{
    using L = LocaleValue;
    EXPECT_EQ(localeFromBcp47("en-US"), (L {"en", std::nullopt, "US"}));
    EXPECT_EQ(localeFromBcp47("zh-Hans-CN"), (L {"zh", "Hans", "CN"}));
    EXPECT_EQ(localeFromBcp47("ja"), (L {"ja", std::nullopt, std::nullopt}));
    // A country may also be a three-digit area code.
    EXPECT_EQ(localeFromBcp47("es-419"), (L {"es", std::nullopt, "419"}));
    // What follows the country, here an extension that starts with "u", is dropped.
    EXPECT_EQ(localeFromBcp47("de-DE-u-co-phonebk"), (L {"de", std::nullopt, "DE"}));
    // Unlike an empty stored setting, an empty system tag gives no locale.
    EXPECT_EQ(localeFromBcp47(""), std::nullopt);
}

TEST(LocalizationDelegate, SupportsTheFourLanguagesWhateverScriptOrCountry)
{
    const AppLocalizationDelegate delegate;
    // Only the language decides, so ru with country UA is supported although no such catalogue
    // exists by that exact name.
    const LocaleValue supported[] = {
        {"en", std::nullopt, std::nullopt},
        {"en", std::nullopt, "GB"},
        {"ja", std::nullopt, "JP"},
        {"ru", std::nullopt, "UA"},
        {"zh", std::nullopt, "TW"},
        {"zh", "Hans", "CN"},
        {"zh", std::nullopt, std::nullopt},
    };
    for (const LocaleValue& locale : supported)
        EXPECT_TRUE(delegate.isSupported(locale)) << locale.toName().toStdString();
    // The language must match in exact case, so "EN" fails. A country does not help: uk with UA is
    // refused, while ru with UA is accepted above.
    const LocaleValue unsupported[] = {
        {"pt", std::nullopt, "BR"},
        {"pt", std::nullopt, std::nullopt},
        {"EN", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"uk", std::nullopt, "UA"},
    };
    for (const LocaleValue& locale : unsupported)
        EXPECT_FALSE(delegate.isSupported(locale)) << locale.toName().toStdString();
    EXPECT_FALSE(delegate.shouldReload(delegate));
}

TEST(LocalizationHost, PicksASupportedLocale)
{
    using L = LocaleValue;
    struct Case {
        QList<L> preferred;
        L picked;
    };
    const L en {"en", std::nullopt, std::nullopt};
    const L ja {"ja", std::nullopt, std::nullopt};
    const L ru {"ru", std::nullopt, std::nullopt};
    const L zhCN {"zh", std::nullopt, "CN"};
    // A language match anywhere in the list is preferred to a country match. For fr_CN alone, CN
    // leads to zh_CN; with ru after it, the language match on ru wins although it comes later.
    // With neither kind of match, or with an empty list, the result is en.
    const Case cases[] = {
        {{zhCN}, zhCN},
        {{L {"zh", std::nullopt, "TW"}}, zhCN},
        {{L {"zh", "Hans", "CN"}}, zhCN},
        {{L {"zh", std::nullopt, std::nullopt}}, zhCN},
        {{L {"en", std::nullopt, "US"}}, en},
        {{L {"ja", std::nullopt, "JP"}}, ja},
        {{L {"ru", std::nullopt, "RU"}}, ru},
        {{L {"pt", std::nullopt, "BR"}}, en},
        {{L {"pt", std::nullopt, std::nullopt}}, en},
        {{L {"pt", std::nullopt, "BR"}, L {"ja", std::nullopt, "JP"}}, ja}, // a later language match
        {{L {"fr", std::nullopt, "CN"}}, zhCN}, // country alone
        {{L {"fr", std::nullopt, "CN"}, L {"ru", std::nullopt, std::nullopt}}, ru}, // language beats country
        {{}, en},
    };
    // The label names only the first preference, and an empty list has none to read, hence "none".
    for (const Case& c : cases)
        EXPECT_EQ(LocalizationHost::resolve(c.preferred, supportedLocales()), c.picked)
            << (c.preferred.isEmpty() ? "none" : c.preferred.front().toName().toStdString());
}

} // namespace
} // namespace quenzit
