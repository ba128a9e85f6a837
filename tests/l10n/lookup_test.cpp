/*
 * Checks which language the application ends up showing and which text each lookup then returns.
 * Loading a locale sets the current name in a process-wide service, and the accessors read
 * whichever catalogue matches that name, falling back to English when none does. The start-up
 * cases go through two stages: a load of the requested locale as it stands, then a host that picks
 * among the supported locales and loads its pick. Since all of this is shared state, the cases
 * rely on the fixture's reset and would otherwise depend on their order.
 */
#include "l10n/app_localization_delegate.h"
#include "l10n/localization_host.h"
#include "l10n/localization_startup.h"
#include "l10n/message_catalogue_service.h"
#include "localization_fixture.h"

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using testkit::LocalizationTest;

// Carries no language of its own: a default-built object answers for whatever locale is in force
// at the moment of the call, so one constant serves the cases here.
const AppLocalizations messages;

// One start-up scenario with the expectations of both stages. The startup fields describe the
// state after the direct load, while `picked` and `shownCancel` describe it after the host has
// chosen, and the two may differ.
struct StartupRow {
    std::optional<QString> setting; // the stored language, or none to follow the system
    LocaleValue system;
    const char* startupName;
    const char* registeredUnder; // null when start-up registers nothing
    const char* startupCancel; // `cancel` read right after start-up
    LocaleValue picked;
    const char* shownCancel; // `cancel` once the host has loaded its pick
};

// GoogleTest finds this overload through the namespace of StartupRow and prints the short name for
// a failing row instead of a dump of its bytes.
void PrintTo(const StartupRow& row, std::ostream* out)
{
    *out << row.startupName;
}

class StartupTable : public LocalizationTest, public ::testing::WithParamInterface<StartupRow> { };

// Runs the two stages in the order of a real start. The service must be inspected before the host
// exists, because the host's own load replaces the current name and may register a catalogue.
TEST_P(StartupTable, LoadsTheRequestedLocaleThenTheHostPick)
{
    const StartupRow& row = GetParam();
    loadStartupLocalization(row.setting, row.system);
    auto& service = MessageCatalogueService::instance();
    EXPECT_EQ(service.currentLocaleName(), QString::fromLatin1(row.startupName));
    // The name a catalogue is held under can be shorter than the requested one: a system locale of
    // en_US stays the current name while the texts are registered under "en".
    if (row.registeredUnder) {
        EXPECT_TRUE(service.holds(QString::fromLatin1(row.registeredUnder)));
    } else {
        EXPECT_FALSE(service.hasRegistry()) << "the lookup stays the answer-with-default placeholder";
    }
    // Where nothing was registered this is the English default, even for a Chinese system locale
    // such as zh_TW.
    EXPECT_EQ(currentAppLocalizations().cancel(), QString::fromUtf8(row.startupCancel));

    LocalizationHost host;
    // The setting is parsed afresh here, so text that does not parse has to reach the host as no
    // choice at all. The result is true because a new host has no earlier pick to compare with.
    EXPECT_TRUE(host.update(localeFromSettingText(row.setting), {row.system}));
    EXPECT_EQ(host.pickedLocale(), row.picked);
    EXPECT_EQ(host.localizations()->cancel(), QString::fromUtf8(row.shownCancel));
    EXPECT_EQ(currentAppLocalizations().cancel(), QString::fromUtf8(row.shownCancel));
    // Same setting and same system list, so the pick is equal to the last one and update reports
    // that nothing was done.
    EXPECT_FALSE(host.update(localeFromSettingText(row.setting), {row.system}))
        << "an unchanged pick is not loaded again";
}

// The fields run language, script, country. These are the picks expected from the host, which
// names a supported locale rather than echoing the system's: ja_JP becomes plain ja, and each
// Chinese variant in the table becomes zh_CN.
const LocaleValue kEn {"en", std::nullopt, std::nullopt};
const LocaleValue kJa {"ja", std::nullopt, std::nullopt};
const LocaleValue kRu {"ru", std::nullopt, std::nullopt};
const LocaleValue kZhCN {"zh", std::nullopt, "CN"};
const LocaleValue kSystemEn {"en", std::nullopt, "US"};

// The rows without a registered name show why the second stage matters. For zh_TW the direct load
// finds no catalogue and `cancel` reads "Cancel"; the host then picks zh_CN and it reads "取消". For
// pt_BR the host has no match either and picks en, so the text stays English.
INSTANTIATE_TEST_SUITE_P(Rows, StartupTable,
    ::testing::Values(
        StartupRow {QStringLiteral("zh_CN"), kSystemEn, "zh_CN", "zh_CN", "取消", kZhCN, "取消"},
        StartupRow {std::nullopt, {"zh", std::nullopt, "TW"}, "zh_TW", nullptr, "Cancel", kZhCN, "取消"},
        StartupRow {std::nullopt, {"zh", "Hans", "CN"}, "zh_Hans_CN", nullptr, "Cancel", kZhCN, "取消"},
        StartupRow {std::nullopt, {"zh", std::nullopt, std::nullopt}, "zh", nullptr, "Cancel", kZhCN, "取消"},
        StartupRow {std::nullopt, {"en", std::nullopt, "US"}, "en_US", "en", "Cancel", kEn, "Cancel"},
        StartupRow {std::nullopt, {"ja", std::nullopt, "JP"}, "ja_JP", "ja", "キャンセル", kJa, "キャンセル"},
        StartupRow {std::nullopt, {"ru", std::nullopt, "RU"}, "ru_RU", "ru", "Отмена", kRu, "Отмена"},
        StartupRow {std::nullopt, {"pt", std::nullopt, "BR"}, "pt_BR", nullptr, "Cancel", kEn, "Cancel"},
        StartupRow {std::nullopt, {"pt", std::nullopt, std::nullopt}, "pt", nullptr, "Cancel", kEn, "Cancel"},
        // A stored setting wins over the system; one that does not parse falls back to it.
        StartupRow {
            QStringLiteral("ja"), {"ru", std::nullopt, "RU"}, "ja", "ja", "キャンセル", kJa, "キャンセル"},
        StartupRow {
            QStringLiteral("a_b_c_d"), {"ru", std::nullopt, "RU"}, "ru_RU", "ru", "Отмена", kRu, "Отмена"}),
    [](const ::testing::TestParamInfo<StartupRow>& info) {
        // Test names must be unique within the suite, and startupName alone is not: ru_RU occurs
        // in two rows. The index in front tells them apart.
        return std::to_string(info.index) + "_" + info.param.startupName;
    });

TEST_F(LocalizationTest, CurrentNameIsEnUsUntilSetAndEmptyCountryDropsScript)
{
    EXPECT_EQ(MessageCatalogueService::instance().currentLocaleName(), QStringLiteral("en_US"));
    // With an empty country the script goes too, so the name is "zh" and not "zh_Hant". The load
    // after it has no country at all and also gives the bare language.
    AppLocalizations::load(LocaleValue {"zh", "Hant", ""});
    EXPECT_EQ(MessageCatalogueService::instance().currentLocaleName(), QStringLiteral("zh"));
    AppLocalizations::load(LocaleValue {"ja", std::nullopt, std::nullopt});
    EXPECT_EQ(MessageCatalogueService::instance().currentLocaleName(), QStringLiteral("ja"));
    // The name is brought to canonical form on the way: the old language code iw becomes he, and
    // the country is put in upper case.
    AppLocalizations::load(LocaleValue {"iw", std::nullopt, "il"});
    EXPECT_EQ(MessageCatalogueService::instance().currentLocaleName(), QStringLiteral("he_IL"));
}

// Tells apart two notions of instance. Each load makes a new object, which becomes the latest,
// while the current one remains the object of the first load, so references to it stay good across
// a change of language.
TEST_F(LocalizationTest, LoadingTwiceReplacesTheLatestButNotTheCurrentInstance)
{
    const auto first = load("zh", "CN");
    // The address is kept so that the check after the second load compares identity; equal texts
    // alone would not show that the object is still the same one.
    const AppLocalizations* current = &currentAppLocalizations();
    EXPECT_EQ(current, first.get());
    const auto second = load("zh", "CN");
    EXPECT_NE(second, first);
    EXPECT_EQ(latestAppLocalizations(), second);
    EXPECT_EQ(&currentAppLocalizations(), current);
    EXPECT_EQ(first->confirm(), second->confirm());
    EXPECT_EQ(first->confirm(), QStringLiteral("确定"));

    // A dialog holding the current accessor reads the new language after a switch.
    load("ru");
    EXPECT_EQ(currentAppLocalizations().confirm(), QStringLiteral("Подтвердить"));
    // The object came from the zh_CN load, yet it answers in Russian, because its accessors
    // consult the language in force and not the one it was loaded for.
    EXPECT_EQ(first->confirm(), QStringLiteral("Подтвердить"));
}

// Uses a plain TEST with its own reset, so the precondition holds whatever ran earlier in the
// process. The failing read happens in a child process, and the quoted words must appear in what
// it writes to stderr.
TEST(CurrentAppLocalizationsDeathTest, ReadingBeforeTheFirstLoadFails)
{
    resetLocalizationState();
    EXPECT_DEATH(currentAppLocalizations(), "before the first");
}

TEST_F(LocalizationTest, AMissingKeyGivesTheEnglishTextOfTheAccessor)
{
    // A catalogue in force that lacks `confirm` but has `cancel`.
    const MessageLookup partial(QStringLiteral("en"),
        {{QStringLiteral("cancel"), MessageEntry {MessageEntry::Kind::fixed, "Nope", {}}}});
    // Installs the catalogue by hand: first a registry to hold it, then the entry for "en", then
    // the name that puts it in force. The finder hands out the address of `partial`, which
    // therefore has to outlive the reads below.
    auto& service = MessageCatalogueService::instance();
    service.ensureRegistry();
    service.addLocale(QStringLiteral("en"), [&](const QString&) { return &partial; });
    service.setCurrentLocaleName(QStringLiteral("en"));
    // "Nope" is deliberately not the English default "Cancel", so this proves that the catalogue
    // is being read; the next checks then show the fallback working key by key.
    EXPECT_EQ(messages.cancel(), QStringLiteral("Nope"));
    EXPECT_EQ(messages.confirm(), QStringLiteral("Confirm"));
    EXPECT_EQ(messages.emptyTip(QStringLiteral("Port")), QStringLiteral("Port cannot be empty"));
    EXPECT_EQ(messages.minutesAgo(3), QStringLiteral("3 minutes ago"));
}

TEST_F(LocalizationTest, AccessorsFollowTheLanguageInForce)
{
    struct Row {
        const char* language;
        std::optional<QString> country;
        const char* confirm;
        const char* key;
        const char* onlyIcon;
    };
    const Row rows[] = {
        {"en", std::nullopt, "Confirm", "Key", "Icon"},
        {"ja", std::nullopt, "確認", "キー", "アイコンのみ"},
        {"ru", std::nullopt, "Подтвердить", "Ключ", "Только иконка"},
        {"zh", QStringLiteral("CN"), "确定", "键", "仅图标"},
        {"en", QStringLiteral("GB"), "Confirm", "Key", "Icon"},
    };
    // One shared object is asked again after each load, so a text kept from the previous language
    // would show up in the next row. The en_GB row must give the same texts as plain en.
    for (const Row& row : rows) {
        load(row.language, row.country);
        EXPECT_EQ(messages.confirm(), QString::fromUtf8(row.confirm)) << row.language;
        EXPECT_EQ(messages.key(), QString::fromUtf8(row.key)) << row.language;
        EXPECT_EQ(messages.onlyIcon(), QString::fromUtf8(row.onlyIcon)) << row.language;
    }
    load("en");
    // The trailing underscore in these two names is needed because `delete` and `auto` are C++
    // keywords.
    EXPECT_EQ(messages.delete_(), QStringLiteral("Delete"));
    EXPECT_EQ(messages.auto_(), QStringLiteral("Auto"));
    EXPECT_EQ(messages.icon(), messages.onlyIcon());
    EXPECT_EQ(messages.custom(), messages.overwriteTypeCustom());
}

TEST_F(LocalizationTest, LookupByName)
{
    // Before any catalogue, and for a text that is no key, the name comes back as it stands.
    EXPECT_EQ(messages.lookupByName(QStringLiteral("global")), QStringLiteral("global"));
    load("ja");
    EXPECT_EQ(messages.lookupByName(QStringLiteral("global")), QStringLiteral("グローバル"));
    // Here "zh_CN" is a message key, the name of a language to show to the user, and has no
    // bearing on the locale in force, which is Japanese.
    EXPECT_EQ(messages.lookupByName(QStringLiteral("zh_CN")), QStringLiteral("簡体字中国語"));
    EXPECT_EQ(messages.lookupByName(QStringLiteral("action_start")), QStringLiteral("開始/停止"));
    EXPECT_EQ(messages.lookupByName(QStringLiteral("dashboardPage")), QStringLiteral("dashboardPage"));
    load("ru");
    EXPECT_EQ(messages.lookupByName(messages.defaultText()), QStringLiteral("По умолчанию"));
    EXPECT_EQ(messages.lookupByName(QStringLiteral("Rule")), QStringLiteral("Rule"))
        << "keys are case-sensitive";
    // A message with an argument looked up by name inserts nothing rather than failing.
    EXPECT_EQ(messages.lookupByName(QStringLiteral("emptyTip")), QStringLiteral(" не может быть пустым"));
    // With no catalogue for pt_BR the name itself comes back. An accessor would give its English
    // text, but this call receives only the name and has no default to offer.
    load("pt", QStringLiteral("BR"));
    EXPECT_EQ(messages.lookupByName(QStringLiteral("global")), QStringLiteral("global"));
}

TEST_F(LocalizationTest, MessagesWithATextArgument)
{
    struct Row {
        const char* language;
        std::optional<QString> country;
        // A pointer to member lets one table drive accessors that share this signature; an
        // accessor with another parameter type does not fit in it.
        QString (AppLocalizations::*method)(const QString&) const;
        const char* argument;
        const char* expected;
    };
    // An empty argument keeps the space that surrounds it, as in " cannot be empty". An argument
    // of "{0}" must come out just as it was passed, so inserted text is not taken for a
    // placeholder again.
    const Row rows[] = {
        {"en", std::nullopt, &AppLocalizations::emptyTip, "", " cannot be empty"},
        {"ru", std::nullopt, &AppLocalizations::emptyTip, "", " не может быть пустым"},
        {"en", std::nullopt, &AppLocalizations::details, "Connection", "Connection details"},
        {"ru", std::nullopt, &AppLocalizations::details, "Соединение", "Детали Соединение"},
        {"zh", QStringLiteral("CN"), &AppLocalizations::nullTip, "代理", "暂无代理"},
        {"ja", std::nullopt, &AppLocalizations::existsTip, "SSID", "現在のSSIDは既に存在しています"},
        {"zh", QStringLiteral("CN"), &AppLocalizations::portTip, "端口", "端口 必须在 1024 到 49151 之间"},
        {"en", std::nullopt, &AppLocalizations::deleteTip, "{0}",
            "Are you sure you want to delete the current {0}?"},
        {"ja", std::nullopt, &AppLocalizations::invalidSubRule, "", " は無効なSUB_RULEです"},
    };
    for (const Row& row : rows) {
        load(row.language, row.country);
        EXPECT_EQ((messages.*row.method)(QString::fromUtf8(row.argument)), QString::fromUtf8(row.expected))
            << row.language << " " << row.expected;
    }
}

TEST_F(LocalizationTest, WithoutACatalogueEveryMessageIsEnglish)
{
    // Portuguese has no catalogue, so plain texts, texts with an argument and counted texts all
    // have to come from the English defaults, including the choice between "1 hour" and "5 hours".
    load("pt", QStringLiteral("BR"));
    EXPECT_EQ(messages.confirm(), QStringLiteral("Confirm"));
    EXPECT_EQ(messages.urlTip(QStringLiteral("Value")), QStringLiteral("Value must be a url"));
    EXPECT_EQ(messages.hoursAgo(1), QStringLiteral("1 hour ago"));
    EXPECT_EQ(messages.hoursAgo(5), QStringLiteral("5 hours ago"));
    // A registry that holds other languages does not change that.
    load("ja");
    load("pt", QStringLiteral("BR"));
    EXPECT_EQ(messages.confirm(), QStringLiteral("Confirm"));
}

// Each generic lookup serves one kind of message: fixed text, text with an argument, or a counted
// text. A key of another kind gives nullopt, the same answer as an unknown key, so a caller cannot
// tell the two apart from the result.
TEST_F(LocalizationTest, GenericLookupsRefuseKeysOfAnotherKind)
{
    load("ru");
    EXPECT_EQ(messages.text(QStringLiteral("confirm")), QStringLiteral("Подтвердить"));
    EXPECT_EQ(messages.text(QStringLiteral("emptyTip")), std::nullopt);
    EXPECT_EQ(messages.text(QStringLiteral("nothing")), std::nullopt);
    EXPECT_EQ(messages.format(QStringLiteral("urlTip"), QStringLiteral("URL")),
        QStringLiteral("URL должен быть URL"));
    EXPECT_EQ(messages.format(QStringLiteral("confirm"), QStringLiteral("x")), std::nullopt);
    // For Russian 3 falls in the "few" category, which selects "дня" rather than "день" or "дней".
    EXPECT_EQ(messages.plural(QStringLiteral("daysAgo"), 3), QStringLiteral("3 дня назад"));
    EXPECT_EQ(messages.plural(QStringLiteral("emptyTip"), 3), std::nullopt);
}

} // namespace
} // namespace quenzit

namespace quenzit {
namespace {

TEST_F(LocalizationTest, HostFollowsTheSystemListOrTheChosenLanguageAlone)
{
    // The order is the user's preference. The host passes over pt_BR, which it cannot serve, and
    // matches ja_JP to its own ja.
    const QList<LocaleValue> system {{"pt", std::nullopt, "BR"}, {"ja", std::nullopt, "JP"}};
    LocalizationHost host;
    ASSERT_TRUE(host.update(std::nullopt, system));
    EXPECT_EQ(host.pickedLocale(), (LocaleValue {"ja", std::nullopt, std::nullopt}));
    EXPECT_EQ(currentAppLocalizations().confirm(), QStringLiteral("確認"));

    ASSERT_TRUE(host.update(LocaleValue {"ru", std::nullopt, std::nullopt}, system));
    EXPECT_EQ(currentAppLocalizations().confirm(), QStringLiteral("Подтвердить"));

    // A chosen language the application lacks does not fall through to the system list.
    ASSERT_TRUE(host.update(LocaleValue {"pt", std::nullopt, std::nullopt}, system));
    EXPECT_EQ(host.pickedLocale(), (LocaleValue {"en", std::nullopt, std::nullopt}));
    EXPECT_EQ(currentAppLocalizations().confirm(), QStringLiteral("Confirm"));

    // Clearing the choice brings the system list back into play, so the pick goes from en to ja
    // and update reports a change.
    ASSERT_TRUE(host.update(std::nullopt, system));
    EXPECT_EQ(currentAppLocalizations().confirm(), QStringLiteral("確認"));
}

} // namespace
} // namespace quenzit
