/*
 * Checks how an error met while applying a profile becomes words for the user and a line for the
 * log. Each test wraps an error in an exception_ptr, or catches a real one, and passes it to
 * describeApplyFailure; applyFailureMessage then joins the resulting reason to how the attempt
 * ended. The language is process-wide state. ScriptFailureText loads one and resets it around each
 * test, while the plain ApplyFailureText tests load none and expect English.
 */
#include "core/actions/apply_failure.h"

#include "core/config/script_evaluation.h"
#include "l10n/app_localizations.h"
#include "l10n/current_app_localizations.h"
#include "l10n/locale_value.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

// What each kind of failure reads as: the part of the profile to blame comes first, in the app's
// words, then the engine's or the kernel's own text; and how the end is added to it.
TEST(ApplyFailureText, NamesWhatFailedBeforeTheEnginesWords)
{
    // An exception_ptr keeps the concrete type of the error, and the opening words follow that
    // type. A ConfigTypeError and a CoreError share one sentence, and a plain runtime_error gets
    // the general one. The time limit is given in milliseconds: 60000 reads as 60 s.
    const struct {
        const char* name;
        std::exception_ptr error;
        std::string reason;
    } cases[] = {
        {"a script that throws", std::make_exception_ptr(ScriptError("Error: boom")),
            "The override script failed: Error: boom"},
        {"a script whose main returns no object",
            std::make_exception_ptr(ScriptTypeError(ScriptTypeError::Returned::number)),
            "The override script's main must return an object, not a number"},
        {"a script stopped at its time limit",
            std::make_exception_ptr(ScriptError(ScriptError::Kind::processorTime, 60000)),
            "The override script did not finish within 60 s of processor time and was stopped"},
        {"a profile of the wrong shape",
            std::make_exception_ptr(ConfigTypeError("\"tun\" must be a mapping")),
            "The profile's file is not a valid configuration: \"tun\" must be a mapping"},
        {"a file the kernel cannot parse", std::make_exception_ptr(CoreError("yaml: line 1")),
            "The profile's file is not a valid configuration: yaml: line 1"},
        {"a configuration the kernel refuses", std::make_exception_ptr(ConfigRefusedError("port in use")),
            "The core refused the configuration: port in use"},
        {"anything else", std::make_exception_ptr(std::runtime_error("disk full")),
            "The profile could not be applied: disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ApplyFailure failure = describeApplyFailure(c.error);
        // Not told means the user has yet to hear of it, so a message is still due.
        EXPECT_FALSE(failure.told);
        EXPECT_EQ(failure.reason.toStdString(), c.reason);
        EXPECT_EQ(applyFailureMessage(failure, ApplyEnd::plain).toStdString(), c.reason);
        // The end goes in front as a sentence of its own and the reason follows unchanged: "Not
        // connected. The core refused the configuration: port in use".
        EXPECT_EQ(
            applyFailureMessage(failure, ApplyEnd::notConnected).toStdString(), "Not connected. " + c.reason);
        EXPECT_EQ(applyFailureMessage(failure, ApplyEnd::previousKept).toStdString(),
            "Still on the previous configuration. " + c.reason);
    }
    // The kernel went away: the user was told so already.
    EXPECT_TRUE(describeApplyFailure(std::make_exception_ptr(ToldError("gone"))).told);
    // The client ended the script as it exits: no failure of the script's to tell.
    EXPECT_TRUE(describeApplyFailure(std::make_exception_ptr(ScriptCancelled())).told);
}

// Each failure of an override script, as the client words it (all but what the script threw).
std::vector<std::pair<std::string, std::exception_ptr>> scriptFailures()
{
    using Kind = ScriptError::Kind;
    using Returned = ScriptTypeError::Returned;
    std::vector<std::pair<std::string, std::exception_ptr>> failures;
    // The figure's meaning depends on the kind: milliseconds for a time, bytes for a size, the
    // number itself for a signal or exit code, and 0 where there is none. Times and memory come
    // both large and small, 60000 beside 300, so amounts below one second or one MiB are worded as
    // well.
    const std::pair<Kind, std::uint64_t> kinds[] = {{Kind::thrownWithoutText, 0},
        {Kind::processorTime, 60000}, {Kind::processorTime, 300}, {Kind::stalled, 300000},
        {Kind::memory, std::uint64_t(512) << 20}, {Kind::memory, 1000},
        {Kind::resultSize, std::uint64_t(64) << 20}, {Kind::notStarted, 0}, {Kind::refused, 0},
        {Kind::unreadableAnswer, 0}, {Kind::signal, 11}, {Kind::crashCode, 0xC0000005}, {Kind::exitCode, 7}};
    for (const auto& [kind, figure] : kinds) {
        // Only notStarted carries a text. The language check below rejects English words in the
        // reason, so this text must not show up there in Chinese, Japanese or Russian.
        const ScriptError error(kind, figure, kind == Kind::notStarted ? "No such file or directory" : "");
        // what() serves as the name in failure traces. make_exception_ptr copies by static type,
        // so the two error classes are built in separate loops and neither is cut down to a base.
        failures.emplace_back(error.what(), std::make_exception_ptr(error));
    }
    // Walks the enum by number, which relies on its values running without gaps from 0 and on
    // unknown being the last. A value added after unknown would not be tried. 512 is the depth
    // that tooDeep reports.
    for (int returned = 0; returned <= int(Returned::unknown); ++returned) {
        const ScriptTypeError error(Returned(returned), 512);
        failures.emplace_back(error.what(), std::make_exception_ptr(error));
    }
    // An error made from free words. "thing" must not reach a translated reason either, as the
    // pattern below would match it.
    failures.emplace_back("an unknown kind", std::make_exception_ptr(ScriptTypeError::fromWords("a thing")));
    return failures;
}

class ScriptFailureText : public ::testing::Test {
protected:
    // Reset before as well as after: a test here starts the same whatever ran earlier, and the
    // English tests of this program are not left with another language.
    void SetUp() override { resetLocalizationState(); }
    void TearDown() override { resetLocalizationState(); }
    // Must be called before describing an error, because the words are chosen at that moment.
    static void speak(const char* language, std::optional<QString> country = std::nullopt)
    {
        AppLocalizations::load(LocaleValue {QString::fromLatin1(language), std::nullopt, std::move(country)});
    }
};

// The client's own words about a script are in the user's language and take only their figures;
// the message names the script once, also within the end it is told with.
TEST_F(ScriptFailureText, IsInTheUsersLanguageAndNamesTheScriptOnce)
{
    // These errors are made once, before a language is loaded, and described again for each row.
    // An error therefore carries its kind and figure, not finished words.
    const auto number = std::make_exception_ptr(ScriptTypeError(ScriptTypeError::Returned::number));
    const auto time = std::make_exception_ptr(ScriptError(ScriptError::Kind::processorTime, 60000));
    const auto deep = std::make_exception_ptr(ScriptTypeError(ScriptTypeError::Returned::tooDeep, 512));
    // The figures 60 and 512 stay the same across the languages while the sentence around them
    // changes. The last column is the first sentence again behind the translated "Not connected".
    const struct {
        const char* language;
        std::optional<QString> country;
        const char* number;
        const char* time;
        const char* deep;
        const char* notConnected;
    } rows[] = {
        {"en", std::nullopt, "The override script's main must return an object, not a number",
            "The override script did not finish within 60 s of processor time and was stopped",
            "The override script's main must return an object, not an object nested deeper than 512 levels",
            "Not connected. The override script's main must return an object, not a number"},
        {"zh", QStringLiteral("CN"), "覆写脚本的 main 必须返回对象，而不是数字",
            "覆写脚本占用的处理器时间超过 60 秒仍未完成，已被停止",
            "覆写脚本的 main 必须返回对象，而不是嵌套超过 512 层的对象",
            "未连接。覆写脚本的 main 必须返回对象，而不是数字"},
        {"ja", std::nullopt, "上書きスクリプトの main はオブジェクトを返す必要がありますが、数値を返しました",
            "上書きスクリプトがプロセッサ時間 60 秒以内に終了しなかったため、停止しました",
            "上書きスクリプトの main はオブジェクトを返す必要がありますが、512 "
            "階層より深くネストされたオブジェクトを返しました",
            "接続されていません。上書きスクリプトの main "
            "はオブジェクトを返す必要がありますが、数値を返しました"},
        {"ru", std::nullopt, "Функция main скрипта переопределения должна возвращать объект, а не число",
            "Скрипт переопределения не завершился за 60 с процессорного времени и был остановлен",
            "Функция main скрипта переопределения должна возвращать объект, а не объект с вложенностью более "
            "512 уровней",
            "Не подключено. Функция main скрипта переопределения должна возвращать объект, а не число"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        speak(row.language, row.country);
        EXPECT_EQ(describeApplyFailure(number).reason.toStdString(), row.number);
        EXPECT_EQ(describeApplyFailure(time).reason.toStdString(), row.time);
        EXPECT_EQ(describeApplyFailure(deep).reason.toStdString(), row.deep);
        EXPECT_EQ(applyFailureMessage(describeApplyFailure(number), ApplyEnd::notConnected).toStdString(),
            row.notConnected);
    }
}

// Every failure of a script: named once in English, with no English of ours in the other
// languages (only what scripts themselves are written in: main, undefined, JSON ...).
TEST_F(ScriptFailureText, EveryKindIsWordedForTheUser)
{
    // Collected before a language is loaded; only the describing below depends on the language.
    const auto failures = scriptFailures();
    speak("en");
    for (const auto& [name, error] : failures) {
        SCOPED_TRACE(name);
        for (const ApplyEnd end : {ApplyEnd::plain, ApplyEnd::notConnected, ApplyEnd::previousKept}) {
            const QString message = applyFailureMessage(describeApplyFailure(error), end);
            // Zero would mean the message does not say what failed, and two that both the end and
            // the reason name the script. Case is ignored because the phrase may open a sentence.
            EXPECT_EQ(message.count(QStringLiteral("override script"), Qt::CaseInsensitive), 1)
                << message.toStdString();
        }
    }
    // Matches a run of two or more Latin letters unless the whole word is on the list: "main"
    // passes, "mainly" does not. By default \b counts only ASCII characters as part of a word, so
    // a Latin word touching Chinese or Cyrillic letters is still found.
    const QRegularExpression ours(
        QStringLiteral("\\b(?!(?:main|undefined|null|JSON|BigInt|Promise|Symbol|MiB)\\b)"
                       "[A-Za-z]{2,}"));
    for (const auto& [language, country] :
        {std::pair<const char*, std::optional<QString>> {"zh", QStringLiteral("CN")}, {"ja", std::nullopt},
            {"ru", std::nullopt}}) {
        speak(language, country);
        for (const auto& [name, error] : failures) {
            SCOPED_TRACE(std::string(language) + ": " + name);
            const QString reason = describeApplyFailure(error).reason;
            // An empty reason would pass the pattern check below, so it is ruled out first.
            EXPECT_FALSE(reason.isEmpty());
            EXPECT_FALSE(ours.match(reason).hasMatch()) << reason.toStdString();
        }
    }
}

// What a script throws is shown as the engine gives it, but logged as one line: a text that breaks
// its line cannot start one that reads as the client's own.
TEST(ApplyFailureText, AScriptsTextIsLoggedOnOneLine)
{
    // Holds a newline, a carriage return, an escape character, the line separator U+2028 as its
    // three UTF-8 bytes, a tab, and at the end a backslash and n written out as two characters.
    const std::string thrown = "Error: x\n[APP] message: forged\r\n\x1b[2K\xE2\x80\xA8tab\there \\n";
    const ApplyFailure failure = describeApplyFailure(std::make_exception_ptr(ScriptError(thrown)));
    EXPECT_EQ(failure.reason.toStdString(), "The override script failed: " + thrown);
    // Each control character and U+2028 becomes a visible escape, so the forged "[APP]" stays in
    // the middle of the line. The backslash already in the text is not doubled. The logged form
    // also starts in lower case, unlike the reason.
    EXPECT_EQ(failure.logged,
        "the override script failed: Error: x\\n[APP] message: forged\\r\\n\\x1b[2K\\u2028tab\\there \\n");
}

// The profile's own file is checked before the kernel's words are taken for it.
TEST(ApplyFailureText, AProfileFileMissingOrUnreadableIsSaidSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("1.yaml");
    // A folder at the path exists but cannot be read as a file, and this needs no change of
    // permissions, which a privileged process would ignore.
    const QString folder = dir.filePath("2.yaml");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Both messages show the path with the platform's own separators, so the expected text is
    // converted in the same way.
    const struct {
        const char* name;
        QString path;
        std::string reason;
    } cases[] = {
        {"missing", missing,
            "The profile's file is missing: " + QDir::toNativeSeparators(missing).toStdString()},
        {"a folder in its place", folder,
            "The profile's file cannot be read: " + QDir::toNativeSeparators(folder).toStdString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            checkProfileFile(c.path);
            // checkProfileFile reports only by throwing, so returning normally is a failure in
            // both cases.
            ADD_FAILURE() << "no error";
        } catch (...) {
            // current_exception() gives the error only while it is being handled, so the
            // description happens inside the handler. Any type is caught; the text alone decides
            // whether it was the right one.
            EXPECT_EQ(describeApplyFailure(std::current_exception()).reason.toStdString(), c.reason);
        }
    }
}

} // namespace
} // namespace quenzit
