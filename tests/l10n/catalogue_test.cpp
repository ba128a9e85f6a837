/*
 * Checks the message catalogues of the four locales against each other, against the English
 * defaults behind the accessors and against a table of fixed texts. The tests reach a catalogue by
 * its exact locale name and compare entry by entry, with English as the reference. Compile-time
 * checks settle which keys have an accessor and which are reached only by name. The last test
 * feeds the JSON reader small broken catalogues and one good one.
 */
#include "l10n/app_localizations.h"
#include "l10n/message_lookup.h"
#include "l10n/messages_all.h"

#include "localization_fixture.h"

#include <gtest/gtest.h>

#include <QSet>

namespace quenzit {
namespace {

using Kind = MessageEntry::Kind;

// Turns a missing catalogue into an exception, which GoogleTest reports as a failure of the
// running test, so callers need no null check. The reference stays usable because a catalogue is
// built once and kept.
const MessageLookup& catalogue(const char* name)
{
    const MessageLookup* found = findExactCatalogue(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("no catalogue ") + name);
    return *found;
}

// What a translation can get wrong: a key it lacks or adds, a message of another kind, a text left
// empty, or a pattern that lost the placeholder its argument goes into.
TEST(MessageCatalogue, AllFourHoldTheSameKeysWithTheSameKindOfEntryAndNoTextLost)
{
    const MessageLookup& english = catalogue("en");
    // An empty English catalogue would let the loops below pass without checking anything.
    ASSERT_FALSE(english.messages().isEmpty());
    const QStringList englishKeyList = english.keys();
    const QSet<QString> englishKeys(englishKeyList.begin(), englishKeyList.end());
    // English is in the list as well: its comparison with itself is trivial, but its own texts
    // still get the checks for empty text and lost placeholders.
    for (const char* name : {"en", "ja", "ru", "zh_CN"}) {
        SCOPED_TRACE(name);
        const MessageLookup& other = catalogue(name);
        EXPECT_EQ(other.localeName(), QString::fromLatin1(name));
        const QStringList otherKeyList = other.keys();
        const QSet<QString> otherKeys(otherKeyList.begin(), otherKeyList.end());
        // The difference is taken both ways, so an extra key and a missing key fail separately,
        // each with its names.
        EXPECT_EQ(otherKeys - englishKeys, QSet<QString>()) << "keys only in this catalogue";
        EXPECT_EQ(englishKeys - otherKeys, QSet<QString>()) << "keys missing from this catalogue";
        for (auto it = english.messages().begin(); it != english.messages().end(); ++it) {
            const MessageEntry* entry = other.entry(it.key());
            // A missing key has already failed the set comparison above; going on would read
            // through a null pointer.
            if (!entry)
                continue;
            const std::string key = it.key().toStdString();
            EXPECT_EQ(entry->kind, it->kind) << key;
            // Switches on the translation's own kind, so the checks look at the fields that belong
            // to that entry even when its kind differs from the English one.
            switch (entry->kind) {
            case Kind::fixed:
                EXPECT_FALSE(entry->text.isEmpty()) << key;
                break;
            case Kind::argument:
                EXPECT_TRUE(entry->text.contains(kMessagePlaceholder)) << key;
                break;
            case Kind::plural:
                EXPECT_FALSE(entry->forms.other.isEmpty()) << key;
                // A plural may leave out the number, so the placeholder is required only where the
                // English "other" form has it.
                if (it->forms.other.contains(kMessagePlaceholder)) {
                    EXPECT_TRUE(entry->forms.other.contains(kMessagePlaceholder)) << key;
                }
                break;
            }
        }
    }
}

TEST(MessageCatalogue, AccessorDefaultsAreTheEnglishCatalogue)
{
    const MessageLookup& english = catalogue("en");
    const auto& defaults = AppLocalizations::englishDefaults();
    // Equal sizes together with a match for each English key mean that the defaults hold no extra
    // key.
    ASSERT_EQ(defaults.size(), english.messages().size());
    for (auto it = english.messages().begin(); it != english.messages().end(); ++it)
        EXPECT_EQ(defaults.value(it.key()), it.value()) << it.key().toStdString();
}

TEST(MessageCatalogue, OnlyTheExactLocaleNamesHaveACatalogue)
{
    for (const char* name : {"en", "ja", "ru", "zh_CN"})
        EXPECT_TRUE(messagesExistFor(QString::fromLatin1(name))) << name;
    // The exact lookup is case-sensitive and does not shorten: "zh" has no catalogue although
    // "zh_CN" has one. "fallback" has none either.
    for (const char* name : {"EN", "zh", "zh_cn", "en_US", "fallback", ""})
        EXPECT_FALSE(messagesExistFor(QString::fromLatin1(name))) << name;
    // The finder accepts other forms of a name, the exact lookup does not.
    EXPECT_EQ(findGeneratedMessagesFor(QStringLiteral("ru_RU")), findExactCatalogue(QStringLiteral("ru")));
    // No form of this name leads to a catalogue, so the finder answers null and does not fall back
    // to English.
    EXPECT_EQ(findGeneratedMessagesFor(QStringLiteral("pt_BR")), nullptr);
    // Compares addresses, not contents: both calls must return the same object.
    EXPECT_EQ(findExactCatalogue(QStringLiteral("ja")), findExactCatalogue(QStringLiteral("ja")))
        << "a catalogue is built once and kept";
}

// The text is UTF-8 and is compared exactly, spaces included.
struct FixedCell {
    const char* locale;
    const char* key;
    const char* text;
};

TEST(MessageCatalogue, CellsWhoseTextIsGiven)
{
    // Some texts are easily "corrected" by mistake. The leading space of " entries" belongs to the
    // text, and the Chinese one has none. Several cells in the other catalogues hold English text,
    // and "shrink" and "tight" share one Chinese word.
    const FixedCell cells[] = {
        {"en", "entries", " entries"},
        {"ja", "entries", " エントリ"},
        {"ru", "entries", " записей"},
        {"zh_CN", "entries", "个条目"},
        {"en", "key", "Key"},
        {"en", "onlyIcon", "Icon"},
        {"zh_CN", "onlyIcon", "仅图标"},
        {"ja", "onlyIcon", "アイコンのみ"},
        {"ru", "onlyIcon", "Только иконка"},
        {"en", "overwriteTypeCustom", "Custom"},
        {"en", "importFromURL", "Import from URL"},
        {"en", "importUrl", "Import from URL"},
        {"en", "tip", "tip"},
        {"en", "tunDesc", "only effective in administrator mode"},
        {"en", "allowLan", "AllowLan"},
        {"en", "silentLaunch", "SilentLaunch"},
        {"zh_CN", "url", "URL"},
        {"ru", "url", "URL"},
        {"zh_CN", "tun", "虚拟网卡"},
        {"ja", "tun", "TUN"},
        {"ja", "createProfile", "Create Profile"},
        {"ru", "excludeSsidsDesc",
            "When connected to an excluded SSID Wi-Fi, the app running state will be automatically "
            "switched."},
        {"ru", "ssidsEmpty", "SSIDs is empty"},
        {"zh_CN", "fallback", "Fallback"},
        {"ru", "logcat", "Logcat"},
        {"ja", "ruleActionGeositeDesc", "Match domains within Geosite"},
        {"en", "expand", "Standard"},
        {"zh_CN", "shrink", "紧凑"},
        {"zh_CN", "tight", "紧凑"},
        {"zh_CN", "action_tun", "虚拟网卡"},
        {"ru", "action_tun", "TUN"},
        {"ja", "zh_CN", "簡体字中国語"},
        {"ja", "en", "英語"},
        {"ru", "zh_CN", "Упрощенный китайский"},
        {"en", "action_start", "Start/Stop"},
        {"ru", "resourcesDesc", "Информация, связанная с внешними ресурсами"},
    };
    for (const FixedCell& cell : cells) {
        const MessageEntry* entry = catalogue(cell.locale).entry(QString::fromUtf8(cell.key));
        // Stops the test before a null entry is read, and names the cell.
        ASSERT_NE(entry, nullptr) << cell.locale << " " << cell.key;
        EXPECT_EQ(entry->kind, Kind::fixed);
        EXPECT_EQ(entry->text, QString::fromUtf8(cell.text)) << cell.locale << " " << cell.key;
    }
}

// Keys formed at run time have no accessor; keys also shown through code named in advance do.
template <typename T> constexpr bool hasGlobal = requires(const T& t)
{
    // The call is only checked for being valid and is not run. Because the type is a template
    // parameter, a missing member makes the constant false instead of breaking the build.
    t.global();
};
template <typename T> constexpr bool hasActionStart = requires(const T& t)
{
    t.action_start();
};
template <typename T> constexpr bool hasZhCN = requires(const T& t)
{
    t.zh_CN();
};
template <typename T> constexpr bool hasRequestsDesc = requires(const T& t)
{
    t.requestsDesc();
};
template <typename T> constexpr bool hasRequests = requires(const T& t)
{
    t.requests();
};
template <typename T> constexpr bool hasRule = requires(const T& t)
{
    t.rule();
};
// Fails the build and not a test run: adding an accessor for one of these keys stops compilation
// here.
static_assert(
    !hasGlobal<
        AppLocalizations> && !hasActionStart<AppLocalizations> && !hasZhCN<AppLocalizations> && !hasRequestsDesc<AppLocalizations>);
static_assert(hasRequests<AppLocalizations> && hasRule<AppLocalizations>);

TEST(MessageCatalogue, KeysReachedOnlyByNameAreListedAndCarryAnEnglishDefault)
{
    // Spelling matters, since no compiler check covers keys that are looked up by text.
    const QStringList nameOnly {"action_mode", "action_proxy", "action_start", "action_tun", "action_view",
        "connectionsDesc", "direct", "en", "expand", "global", "ja", "list", "logsDesc", "min",
        "requestsDesc", "resourcesDesc", "ru", "shrink", "tab", "zh_CN"};
    for (const QString& key : nameOnly) {
        const auto it = AppLocalizations::englishDefaults().constFind(key);
        ASSERT_NE(it, AppLocalizations::englishDefaults().constEnd()) << key.toStdString();
        // A fixed entry takes no argument, so its text can be shown with nothing but the key at
        // hand.
        EXPECT_EQ(it->kind, Kind::fixed) << key.toStdString();
    }
}

// The reason is a piece that the error text must contain, not the whole message.
struct BadCatalogue {
    const char* json;
    const char* reason;
};

TEST(MessageCatalogue, UnreadableFilesAreRefusedWithAReason)
{
    // Where the reason is "a" in quotes, the error has to name the faulty key. A plural needs its
    // "other" form and accepts no unknown form name, and one entry cannot be an argument and a
    // plural at once.
    const BadCatalogue cases[] = {
        {"", "not a JSON object"},
        {"[]", "not a JSON object"},
        {R"({"a": "A"})", "does not name its locale"},
        {R"({"@@locale": "en", "a": 3})", "\"a\""},
        {R"({"@@locale": "en", "a": {"argument": 3}})", "\"a\""},
        {R"({"@@locale": "en", "a": {"plural": {"one": "x"}}})", "no other form"},
        {R"({"@@locale": "en", "a": {"plural": {"other": "x", "several": "y"}}})", "several"},
        {R"({"@@locale": "en", "a": {"argument": "x", "plural": {"other": "x"}}})", "\"a\""},
    };
    for (const BadCatalogue& bad : cases) {
        // A fresh text for each case, so that an error left from the case before cannot satisfy
        // the check.
        QString error;
        EXPECT_FALSE(MessageLookup::fromJson(QByteArray(bad.json), &error).has_value()) << bad.json;
        EXPECT_TRUE(error.contains(QString::fromUtf8(bad.reason)))
            << bad.json << " -> " << error.toStdString();
    }
    // The reader accepts a locale outside the four. "@@note" holds an array, which would be
    // refused as a message, yet it passes and is absent from keys().
    const auto good = MessageLookup::fromJson(
        R"({"@@locale": "xx", "@@note": [1], "a": "A", "b": {"argument": "<{0}>"},
            "c": {"plural": {"one": "one", "other": "{0} many"}}})");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->keys(), (QStringList {"a", "b", "c"}));
    // The argument replaces {0}, so "<{0}>" with "x" gives "<x>".
    EXPECT_EQ(good->entry("b")->apply({QStringLiteral("x")}, "xx"), QStringLiteral("<x>"));
}

} // namespace
} // namespace quenzit
