/*
 * Checks how a count selects the wording of a message. A locale and a whole number give a
 * category, the category selects one of up to six forms, and the relative-time accessors insert
 * the number into that form. The first cases test these rules directly and need no loaded
 * language; the later ones go through the accessors and the shared language state, and also cover
 * the English fallback, which must use English rules whatever the current locale is.
 */
#include "l10n/message_catalogue_service.h"
#include "l10n/plural_rules.h"
#include "localization_fixture.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using testkit::LocalizationTest;

// Reads the locale in force on each call, so the cases change language by loading and never by
// replacing this object.
const AppLocalizations pluralMessages;

TEST(PluralRules, CategoriesOfWholeNumbers)
{
    using C = PluralCategory;
    struct Row {
        const char* locale;
        qint64 count;
        PluralCategory expected;
    };
    // The Russian rows follow the last digits: 21 and 101 end in 1 and are "one", 22 is "few", 25
    // is "many". The teens are the exception, so 11, 12, 14 and also 111 are "many". A regional
    // name such as ru_RU uses the rule of its language, and the unknown "xx" gets "other".
    const Row rows[] = {
        {"en", 0, C::other},
        {"en", 1, C::one},
        {"en", 2, C::other},
        {"en_US", 1, C::one},
        {"ru", 1, C::one},
        {"ru", 2, C::few},
        {"ru", 4, C::few},
        {"ru", 5, C::many},
        {"ru", 11, C::many},
        {"ru", 12, C::many},
        {"ru", 14, C::many},
        {"ru", 21, C::one},
        {"ru", 22, C::few},
        {"ru", 25, C::many},
        {"ru", 111, C::many},
        {"ru", 0, C::many},
        {"ru_RU", 101, C::one},
        {"ja", 1, C::other},
        {"ja_JP", 2, C::other},
        {"zh_CN", 1, C::other},
        {"zh_Hans_CN", 1, C::other},
        {"xx", 1, C::other},
    };
    for (const Row& row : rows)
        EXPECT_EQ(pluralCategory(row.locale, row.count), row.expected) << row.locale << " " << row.count;
}

TEST(PluralRules, ChoiceStepsDownToOther)
{
    // The forms are listed as zero, one, two, few, many, other. The other form has a value in each
    // set here, being the one that the choice ends at when nothing better exists.
    const PluralForms all {"zero", "one", "two", "few", "many", "other"};
    const PluralForms onlyOther {
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "other"};
    const PluralForms withFew {std::nullopt, std::nullopt, std::nullopt, "few", std::nullopt, "other"};
    // Explicit forms for exactly 0, 1 and 2 come before the locale's rule.
    EXPECT_EQ(choosePluralForm(0, all, "ja"), QStringLiteral("zero"));
    EXPECT_EQ(choosePluralForm(1, all, "ja"), QStringLiteral("one"));
    EXPECT_EQ(choosePluralForm(2, all, "ja"), QStringLiteral("two"));
    EXPECT_EQ(choosePluralForm(1, onlyOther, "en"), QStringLiteral("other"));
    // 21 is none of the explicit counts, so the Russian rule decides and gives "one". Without that
    // form, as in the next check, the answer is "other".
    EXPECT_EQ(choosePluralForm(21, all, "ru"), QStringLiteral("one"));
    EXPECT_EQ(choosePluralForm(21, onlyOther, "ru"), QStringLiteral("other"));
    EXPECT_EQ(choosePluralForm(22, withFew, "ru"), QStringLiteral("few"));
    // 25 is "many" in Russian. That form is missing, and the choice goes to "other" and not to the
    // neighbouring "few".
    EXPECT_EQ(choosePluralForm(25, withFew, "ru"), QStringLiteral("other"));
}

// The method takes a qint64 count, which is why these rows need a type apart from one for messages
// with a text argument.
struct AgoRow {
    const char* language;
    std::optional<QString> country;
    QString (AppLocalizations::*method)(qint64) const;
    qint64 count;
    const char* expected;
};

TEST_F(LocalizationTest, RelativeTimesInEachLanguage)
{
    // English 21 stays plural while Russian 21 takes the singular, "21 год назад", so a rule
    // applied to the wrong language would fail here. Japanese and Chinese use one wording for each
    // count.
    const AgoRow rows[] = {
        {"en", std::nullopt, &AppLocalizations::minutesAgo, 0, "0 minutes ago"},
        {"en", std::nullopt, &AppLocalizations::minutesAgo, 1, "1 minute ago"},
        {"en", std::nullopt, &AppLocalizations::minutesAgo, 2, "2 minutes ago"},
        {"en", std::nullopt, &AppLocalizations::yearsAgo, 21, "21 years ago"},
        {"ru", std::nullopt, &AppLocalizations::minutesAgo, 1, "1 минута назад"},
        {"ru", std::nullopt, &AppLocalizations::minutesAgo, 2, "2 минуты назад"},
        {"ru", std::nullopt, &AppLocalizations::minutesAgo, 5, "5 минут назад"},
        {"ru", std::nullopt, &AppLocalizations::minutesAgo, 11, "11 минут назад"},
        {"ru", std::nullopt, &AppLocalizations::minutesAgo, 21, "21 минута назад"},
        {"ru", std::nullopt, &AppLocalizations::minutesAgo, 22, "22 минуты назад"},
        {"ru", std::nullopt, &AppLocalizations::minutesAgo, 25, "25 минут назад"},
        {"ru", std::nullopt, &AppLocalizations::minutesAgo, 0, "0 минут назад"},
        {"ru", QStringLiteral("RU"), &AppLocalizations::yearsAgo, 21, "21 год назад"},
        {"ru", std::nullopt, &AppLocalizations::yearsAgo, 5, "5 лет назад"},
        {"ru", std::nullopt, &AppLocalizations::monthsAgo, 3, "3 месяца назад"},
        {"ja", std::nullopt, &AppLocalizations::yearsAgo, 3, "3年前"},
        {"ja", std::nullopt, &AppLocalizations::minutesAgo, 1, "1分前"},
        {"zh", QStringLiteral("CN"), &AppLocalizations::yearsAgo, 3, "3 年前"},
        {"zh", QStringLiteral("CN"), &AppLocalizations::hoursAgo, 1, "1 小时前"},
    };
    for (const AgoRow& row : rows) {
        load(row.language, row.country);
        EXPECT_EQ((pluralMessages.*row.method)(row.count), QString::fromUtf8(row.expected))
            << row.language << " " << row.count;
    }
}

TEST_F(LocalizationTest, EnglishFallbackChoosesItsFormByEnglishRules)
{
    // Ukrainian has no catalogue and a rule under which 21 is "one"; the English fallback must
    // still say 21 minutes, and 1 must still be the fixed one-form.
    load("uk", QStringLiteral("UA"));
    // The current name stays uk_UA although no catalogue answers to it. Choosing the form by that
    // name would treat 21 as "one" and give the English one-form, so the fallback has to ignore
    // it.
    ASSERT_EQ(MessageCatalogueService::instance().currentLocaleName(), QStringLiteral("uk_UA"));
    EXPECT_EQ(pluralMessages.minutesAgo(21), QStringLiteral("21 minutes ago"));
    EXPECT_EQ(pluralMessages.minutesAgo(1), QStringLiteral("1 minute ago"));
    EXPECT_EQ(pluralMessages.daysAgo(0), QStringLiteral("0 days ago"));
    // The same holds once other catalogues are registered but none matches the current name.
    load("ru");
    load("pt", QStringLiteral("PT"));
    EXPECT_EQ(pluralMessages.hoursAgo(21), QStringLiteral("21 hours ago"));
}

#ifdef QUENZIT_TEST_HAVE_ICU
// Built only when the ICU macro is defined; the rules for English, Russian, Japanese and Chinese
// are tested above without that condition.
TEST(PluralRules, OtherLanguagesUseTheirOwnRules)
{
    // Shows the fallback above is not trivially English: these locales' own rules differ.
    EXPECT_EQ(pluralCategory("uk_UA", 21), PluralCategory::one);
    EXPECT_EQ(pluralCategory("pl", 5), PluralCategory::many);
    EXPECT_EQ(pluralCategory("ar", 2), PluralCategory::two);
    EXPECT_EQ(pluralCategory("fr", 0), PluralCategory::one);
    // Uses the old code for Hebrew, which must still reach the Hebrew rule and its separate form
    // for two.
    EXPECT_EQ(pluralCategory("iw", 2), PluralCategory::two);
}
#endif

// Keeps the count at 2 so that only the language varies; both the wording and the plural rule must
// be taken anew on each call.
TEST_F(LocalizationTest, AChangeOfLanguageChangesTheNextCall)
{
    load("en");
    EXPECT_EQ(pluralMessages.daysAgo(2), QStringLiteral("2 days ago"));
    load("ru");
    EXPECT_EQ(pluralMessages.daysAgo(2), QStringLiteral("2 дня назад"));
    load("zh", QStringLiteral("CN"));
    EXPECT_EQ(pluralMessages.daysAgo(2), QStringLiteral("2 天前"));
}

} // namespace
} // namespace quenzit
