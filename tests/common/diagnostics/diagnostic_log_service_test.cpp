/*
 * Tests the diagnostic log from a single entry to the encrypted export. An entry goes to memory,
 * to the console and, through queued work, to files in a temporary home directory. The tests
 * therefore await flush() before they look at the disk. A fake clock decides timestamps, file
 * names and ages, and a replaceable save dialog plays the user. Making a second service over the
 * same directories stands for a restart of the program.
 */
#include "common/diagnostics/diagnostic_log_service.h"

#include "await_task.h"
#include "common/diagnostics/diagnostic_cipher.h"
#include "common/time/fake_clock.h"
#include "diag_test_support.h"
#include "fake_diagnostic_facts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace quenzit {
namespace {

using namespace std::string_literals;
using testkit::awaitTask;
using testkit::EnvelopeRecipient;
using testkit::FakeDiagnosticFacts;

constexpr std::int64_t kStartMs = FakeClock::kDefaultStartEpochMs; // 2025-01-01 00:00:00 UTC
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
// The application id given to the service, with its dots turned into dashes, starts each log file
// name.
const QString kPrefix = "com-example-app-diag-cache-";

class DiagnosticLogServiceTest : public ::testing::Test {
protected:
    // The paths are built from root_, which is declared earlier and so already exists. The service
    // is made in the body, once the recipient has its key.
    DiagnosticLogServiceTest()
        : paths_({root_.filePath("home"), root_.filePath("tmp"), root_.filePath("downloads"), root_.path()},
            [this] { return std::to_string(++tempIds_); })
    {
        service_ = makeService(recipient_.publicKeyBase64());
    }

    // Services made here share the clock, paths, facts and console, so a second one finds the
    // files of the first.
    std::unique_ptr<DiagnosticLogService> makeService(const QString& key)
    {
        DiagnosticLogService::Options options {"com.example.app", key, [this](const QString& text) {
                                                   // The lock lets console text arrive from another
                                                   // thread while a test reads the list.
                                                   std::lock_guard lock(consoleMutex_);
                                                   console_.append(text);
                                               }};
        return std::make_unique<DiagnosticLogService>(clock_, paths_, facts_, std::move(options));
    }

    QString logDir() const { return root_.filePath("home/diagnostic_logs"); }
    QStringList logFiles() const { return QDir(logDir()).entryList(QDir::Files, QDir::Name); }
    QByteArray fileContent(const QString& name) const
    {
        QFile file(QDir(logDir()).filePath(name));
        // The marker keeps a file that cannot be opened apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void writeFile(const QString& name, qint64 size, qint64 modifiedMs = kStartMs)
    {
        QDir().mkpath(logDir());
        QFile file(QDir(logDir()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        // The data must be written out before the time is set, because a later write would change
        // the modification time again.
        file.flush();
        ASSERT_TRUE(
            file.setFileTime(QDateTime::fromMSecsSinceEpoch(modifiedMs), QFileDevice::FileModificationTime));
    }
    QStringList consoleLines()
    {
        std::lock_guard lock(consoleMutex_);
        return console_;
    }

    // The order of the members matters. They are destroyed in reverse, so the service goes first,
    // while the console, clock and facts it uses still exist, and the directory goes last.
    QTemporaryDir root_;
    FakeClock clock_;
    int tempIds_ = 0;
    AppPath paths_;
    std::shared_ptr<FakeDiagnosticFacts> facts_ = std::make_shared<FakeDiagnosticFacts>();
    EnvelopeRecipient recipient_;
    std::mutex consoleMutex_;
    QStringList console_;
    std::unique_ptr<DiagnosticLogService> service_;
};

TEST_F(DiagnosticLogServiceTest, FormsOneCleanLinePerEntry)
{
    clock_.setWallEpochMs(kStartMs + kDayMs + 3 * 3600000 + 4 * 60000 + 5006); // 2025-01-02 03:04:05.006
    struct Case {
        // A pointer to the logging method lets one table cover all three levels.
        void (DiagnosticLogService::*write)(std::string_view, std::string_view);
        std::string message;
        QString expected;
    };
    // Line breaks and runs of spaces become one space, and the ends are trimmed, but a tab inside
    // stays. A token keeps its first and last four characters. Text of 500 characters is cut to
    // 400 with the full length noted. The control character text is split into pieces because a
    // hex escape would swallow following letters such as "ff", and the s suffix keeps the zero
    // byte inside the string.
    const Case cases[] = {
        {&DiagnosticLogService::info, "connected", "2025-01-02 03:04:05.006 [INFO] [Core] connected"},
        {&DiagnosticLogService::warning, "a\r\n\r\nb   c ", "2025-01-02 03:04:05.006 [WARN] [Core] a b c"},
        {&DiagnosticLogService::error, " one\ttab stays ",
            "2025-01-02 03:04:05.006 [ERROR] [Core] one\ttab stays"},
        {&DiagnosticLogService::info, "login token=abcdefghijkl",
            "2025-01-02 03:04:05.006 [INFO] [Core] login token=abcd***ijkl"},
        {&DiagnosticLogService::info, std::string(500, 'z'),
            "2025-01-02 03:04:05.006 [INFO] [Core] " + QString(400, u'z') + "...(500 chars)"},
        // Outside text (a server's header, the kernel's crash text): what could end or steer the
        // line is escaped; honest text reads as written.
        {&DiagnosticLogService::error,
            "crash\x1b[31mred\x0b"
            "vt\x0c"
            "ff\0nul\xc2\x85"
            "nel\xe2\x80\xa8"
            "ls\xe2\x80\xa9"
            "ps\xc2\x9b"
            "csi\x7f"s,
            "2025-01-02 03:04:05.006 [ERROR] [Core] "
            "crash\\x1b[31mred\\x0bvt\\x0cff\\x00nul\\u0085nel\\u2028ls\\u2029ps\\u009bcsi\\x7f"},
        {&DiagnosticLogService::info, "节点 😀 C:\\Users\\a\\new.txt\tliteral \\n",
            "2025-01-02 03:04:05.006 [INFO] [Core] 节点 😀 C:\\Users\\a\\new.txt\tliteral \\n"},
    };
    for (const Case& c : cases)
        (service_.get()->*c.write)("Core", c.message);

    QStringList expected;
    for (const Case& c : cases)
        expected.append(c.expected);
    EXPECT_EQ(service_->lines(), expected);
    // The console gets the same cleaned line, with only a marker in front.
    EXPECT_EQ(consoleLines().first(), "[DIAG] " + expected.first());

    awaitTask(service_->flush());
    // The file name carries the clock's time to the second, without the milliseconds.
    EXPECT_EQ(logFiles(), QStringList {kPrefix + "20250102-030405.log"});
    EXPECT_EQ(QString::fromUtf8(fileContent(logFiles().first())), expected.join('\n') + '\n');
}

TEST_F(DiagnosticLogServiceTest, MemoryKeepsTheNewestThousandWhileFilesKeepAll)
{
    // One entry more than memory holds, so that just the first is dropped there.
    for (int i = 1; i <= 1001; ++i)
        service_->info("Core", std::to_string(i));
    const QStringList lines = service_->lines();
    ASSERT_EQ(lines.size(), 1000);
    EXPECT_TRUE(lines.first().endsWith("] 2"));
    EXPECT_TRUE(lines.last().endsWith("] 1001"));

    awaitTask(service_->flush());
    const QByteArray content = fileContent(logFiles().first());
    // Memory and files have separate limits: the entry dropped from memory is still the first line
    // on disk.
    EXPECT_EQ(content.count('\n'), 1001);
    EXPECT_TRUE(content.startsWith("2025-01-01 00:00:00.000 [INFO] [Core] 1\n"));
}

TEST_F(DiagnosticLogServiceTest, RestartContinuesTheNewestFileUntilItOutgrowsTheLimit)
{
    struct Case {
        qint64 size;
        QStringList filesAfter;
    };
    // The limit is 1 MiB, and a file of exactly that size is still continued; one byte more starts
    // a new file. The files get the same modification time, so the newest has to be found by the
    // date in its name.
    const Case cases[] = {
        {1048576, {kPrefix + "20241230-000000.log", kPrefix + "20241231-000000.log"}},
        {1048577,
            {kPrefix + "20241230-000000.log", kPrefix + "20241231-000000.log",
                kPrefix + "20250101-000000.log"}},
    };
    for (const Case& c : cases) {
        // Each case needs an empty directory, or the files of the case before would be chosen.
        QDir(logDir()).removeRecursively();
        writeFile(kPrefix + "20241230-000000.log", 10);
        writeFile(kPrefix + "20241231-000000.log", c.size);
        writeFile("other.log", 10); // not one of ours: never chosen, never counted
        auto restarted = makeService(recipient_.publicKeyBase64());
        restarted->info("Startup", "again");
        awaitTask(restarted->flush());

        QStringList ours = logFiles();
        ours.removeAll("other.log");
        EXPECT_EQ(ours, c.filesAfter) << c.size;
        const QByteArray last = fileContent(ours.last());
        EXPECT_TRUE(last.endsWith("[INFO] [Startup] again\n")) << c.size;
        // The line "2025-01-01 00:00:00.000 [INFO] [Startup] again" is 46 bytes, and 47 with its
        // line break. A new file holds only that, a continued one its old size plus 47.
        EXPECT_EQ(last.size(), c.size > 1048576 ? 47 : c.size + 47) << c.size;
    }
}

TEST_F(DiagnosticLogServiceTest, AFourthFileRemovesTheOldest)
{
    writeFile(kPrefix + "20241229-000000.log", 10);
    writeFile(kPrefix + "20241230-000000.log", 10);
    // The newest file is one byte over the limit, so the entry opens a fourth file, and only three
    // may stay.
    writeFile(kPrefix + "20241231-000000.log", 1048577);
    service_->info("Core", "rolled");
    awaitTask(service_->flush());
    EXPECT_EQ(logFiles(),
        (QStringList {kPrefix + "20241230-000000.log", kPrefix + "20241231-000000.log",
            kPrefix + "20250101-000000.log"}));
}

TEST_F(DiagnosticLogServiceTest, CleanupRemovesOldFilesThenKeepsTheNewestThree)
{
    // One millisecond past seven days is too old, exactly seven days is not.
    const qint64 old = kStartMs - 7 * kDayMs - 1;
    const qint64 exactlySevenDays = kStartMs - 7 * kDayMs;
    // Age applies to any file in the directory, but the limit of three counts only the service's
    // own. So stray.txt and the file of 1 December go by age, the file of 26 December goes by
    // count, and recent.txt stays as a fourth file.
    writeFile("stray.txt", 1, old);
    writeFile("recent.txt", 1, exactlySevenDays);
    writeFile(kPrefix + "20241201-000000.log", 1, old);
    writeFile(kPrefix + "20241226-000000.log", 1, kStartMs - kDayMs);
    writeFile(kPrefix + "20241227-000000.log", 1, kStartMs - kDayMs);
    writeFile(kPrefix + "20241228-000000.log", 1, kStartMs - kDayMs);
    writeFile(kPrefix + "20241229-000000.log", 1, kStartMs - kDayMs);
    ASSERT_TRUE(QDir(logDir()).mkdir("nested"));

    awaitTask(service_->cleanup());
    EXPECT_EQ(logFiles(),
        (QStringList {kPrefix + "20241227-000000.log", kPrefix + "20241228-000000.log",
            kPrefix + "20241229-000000.log", "recent.txt"}));
    // Cleanup leaves subdirectories alone.
    EXPECT_TRUE(QDir(logDir()).exists("nested"));

    QDir(logDir()).removeRecursively();
    EXPECT_NO_THROW(awaitTask(service_->cleanup())); // nothing to clean
}

TEST_F(DiagnosticLogServiceTest, ClearEmptiesMemoryAndDiskAndTheNextEntryStartsAfresh)
{
    service_->info("Core", "before");
    // The entry may still be waiting to be written. Awaiting clear() must leave neither the line
    // nor the directory behind.
    awaitTask(service_->clear());
    EXPECT_TRUE(service_->lines().isEmpty());
    EXPECT_FALSE(QDir(logDir()).exists());

    // Moving the clock gives the next file another name, 000101 instead of 000000, which shows
    // that the old file is not picked up again.
    clock_.advance(std::chrono::seconds(61));
    service_->info("Core", "after");
    awaitTask(service_->flush());
    EXPECT_EQ(logFiles(), QStringList {kPrefix + "20250101-000101.log"});
    EXPECT_EQ(fileContent(logFiles().first()), "2025-01-01 00:01:01.000 [INFO] [Core] after\n");
}

TEST_F(DiagnosticLogServiceTest, StartSessionEmptiesMemoryButNotTheFiles)
{
    service_->info("Core", "first run");
    // The session id is formed from the clock, so two hours later it reads 020000.
    clock_.advance(std::chrono::hours(2));
    service_->startSession();
    EXPECT_TRUE(service_->lines().isEmpty());
    EXPECT_EQ(service_->sessionId(), "diag_20250101-020000");
    service_->info("Core", "second run");
    awaitTask(service_->flush());
    // A new session goes on in the same file, which now holds the lines of both runs.
    ASSERT_EQ(logFiles().size(), 1);
    EXPECT_EQ(fileContent(logFiles().first()).count('\n'), 2);
}

TEST_F(DiagnosticLogServiceTest, AFailedWriteIsReportedAndTheLineKept)
{
    QDir().mkpath(root_.filePath("home"));
    QFile blocker(logDir()); // a file where the directory should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    service_->error("Core", "lost disk");
    service_->info("Core", "still logging");
    // Failed writes must not make flush() throw or stop the entries behind them.
    awaitTask(service_->flush());
    EXPECT_EQ(service_->lines().size(), 2);
    const QStringList failures = consoleLines().filter("[DIAG] write failed: ");
    // One report per entry: after a failure, the next entry tries the disk again.
    EXPECT_EQ(failures.size(), 2);
}

TEST_F(DiagnosticLogServiceTest, ExportSealsTheSessionAndSavesWhereTheUserChose)
{
    service_->info("Core", "connected");
    service_->warning("Plugin", "slow");
    QString suggested;
    QString startedIn;
    const QString target = root_.filePath("chosen.diag");
    // The dialog gets a proposed name and a start directory and answers with a path, or with
    // nothing when the user cancels. It captures local variables by reference, which is sound
    // because the export is awaited before they go out of scope.
    service_->setSaveDialog([&](QString name, QString start) -> QCoro::Task<std::optional<QString>> {
        suggested = name;
        startedIn = start;
        EXPECT_EQ(QDir(root_.filePath("tmp")).entryList(QDir::Files).size(), 1); // sealed before asking
        co_return target;
    });

    const std::optional<QString> saved = awaitTask(service_->exportEncrypted());
    ASSERT_EQ(saved, target);
    EXPECT_EQ(suggested, "com-example-app-diag-20250101-000000.diag");
    EXPECT_EQ(startedIn, root_.filePath("downloads"));
    // The sealed temporary file is removed once its content has reached the target.
    EXPECT_TRUE(QDir(root_.filePath("tmp")).entryList(QDir::Files).isEmpty());

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString envelope = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(envelope.startsWith(
        "TORVEK-DIAG-V1\nalg=ECIES-P256-AES-256-GCM-HKDF-SHA256\ncreatedAt=2025-01-01T00:00:00.000\n"));
    const auto opened
        = recipient_.open(EnvelopeRecipient::payloadOf(envelope), DiagnosticCipher::kAdditionalData);
    ASSERT_TRUE(opened.has_value());
    // The text is built again after the export and must be the same, so the export must not add
    // entries of its own.
    EXPECT_EQ(QString::fromUtf8(*opened), service_->buildPlaintext());
    EXPECT_TRUE(opened->contains("diagnostic.logCount=2\n"));
    // The report ends with the closing marker and no line break. The module's label is written as
    // UTF-8 bytes.
    EXPECT_TRUE(opened->endsWith("[WARN] [Plugin] slow\n-----END MODULE Plugin "
                                 "\xE5\x85\xB6\xE4\xBB\x96\xE8\xAF\x8A\xE6\x96\xAD-----"));
}

TEST_F(DiagnosticLogServiceTest, ExportCancelledOrFailedLeavesNoFileBehind)
{
    int asked = 0;
    service_->setSaveDialog([&](QString, QString) -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_return std::nullopt;
    });
    // Cancelling is a normal result without a path, not an error, but the file sealed beforehand
    // still has to go.
    EXPECT_EQ(awaitTask(service_->exportEncrypted()), std::nullopt);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QDir(root_.filePath("tmp")).entryList(QDir::Files).isEmpty());

    // "AAAA" is valid base64 for three bytes, far too short for a public key.
    auto badKey = makeService("AAAA");
    badKey->setSaveDialog([&](QString, QString) -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_return root_.filePath("never.diag");
    });
    EXPECT_THROW(awaitTask(badKey->exportEncrypted()), InvalidDiagnosticKey);
    // Still 1: sealing fails before the dialog opens, so the user is not asked for a place that
    // would stay empty.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QDir(root_.filePath("tmp")).entryList(QDir::Files).isEmpty());

    // Here sealing works and the failure comes at the end, because the chosen directory does not
    // exist. The error must reach the caller, with the temporary file gone.
    service_->setSaveDialog([&](QString, QString) -> QCoro::Task<std::optional<QString>> {
        co_return root_.filePath("missing-dir/out.diag");
    });
    EXPECT_THROW(awaitTask(service_->exportEncrypted()), std::exception);
    EXPECT_TRUE(QDir(root_.filePath("tmp")).entryList(QDir::Files).isEmpty());
}

TEST(DiagnosticFileToken, KeepsOnlyLowerCaseLettersDigitsAndDashes)
{
    // The outer spaces are trimmed first, then letters are lowered and other characters become
    // dashes. The exclamation mark therefore leaves a dash at the end.
    EXPECT_EQ(DiagnosticLogService::makeFileToken(" Com.Example_App2! "), "com-example-app2-");
    EXPECT_EQ(DiagnosticLogService::makeFileToken("com.quenzit.desktop"), "com-quenzit-desktop");
}

} // namespace
} // namespace quenzit
