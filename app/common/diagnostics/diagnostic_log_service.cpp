/*
 * Collects log lines in memory and in rolling files, and exports them as an encrypted report. add
 * cleans a message, echoes it to the console, stores the line and queues the file write. Work on
 * the log directory runs on chain_, a pool with one thread, so writes, cleanup and clearing happen
 * in the order they were queued. exportEncrypted waits for that queue, seals the report into a
 * temp file and copies it to where the save dialog points.
 */
#include "common/diagnostics/diagnostic_log_service.h"

#include "common/diagnostics/diagnostic_cipher.h"
#include "common/diagnostics/diagnostic_redaction.h"
#include "common/diagnostics/diagnostic_report.h"
#include "common/diagnostics/diagnostic_settings.h"
#include "common/diagnostics/diagnostic_time.h"
#include "common/diagnostics/system_diagnostic_facts.h"
#include "common/files/file_utils.h"
#include "common/log/console_line.h"
#include "quenzit/text/one_line.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quenzit {

namespace fs = std::filesystem;

namespace {

// Goes through UTF-16, so names outside the narrow code page survive; toQString is the way back.
fs::path toPath(const QString& path)
{
    return fs::path(path.toStdU16String());
}

QString toQString(const fs::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

bool isCacheFile(const fs::directory_entry& entry, const std::string& prefix)
{
    if (!entry.is_regular_file())
        return false;
    // UTF-8 names: a stray file whose name the narrow code page cannot hold must not break listing.
    const std::u8string name = entry.path().filename().u8string();
    return name.starts_with(std::u8string(prefix.begin(), prefix.end())) && name.ends_with(u8".log");
}

// The log files of the directory, oldest first: their names carry the creation time.
std::vector<fs::path> cacheFiles(const fs::path& dir, const std::string& prefix)
{
    std::vector<fs::path> files;
    // Throws when the directory is missing, so callers create it or check for it first.
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (isCacheFile(entry, prefix))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(),
        [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return files;
}

void keepNewestFiles(const fs::path& dir, const std::string& prefix)
{
    const auto files = cacheFiles(dir, prefix);
    // The difference is signed: with a limit of 5 and 3 files the excess is -2 and the loop does
    // not run, where an unsigned one would wrap to a huge count.
    const auto excess = static_cast<std::ptrdiff_t>(files.size()) - DiagnosticLogService::kMaxFiles;
    for (std::ptrdiff_t i = 0; i < excess; ++i)
        fs::remove(files[static_cast<std::size_t>(i)]);
}

// Adds one line to the newest file, or to a new one named by the line's stamp. The size is checked
// before writing, so a file can pass the limit by up to one line.
void appendLine(
    const fs::path& dir, const std::string& prefix, const std::string& stamp, const QByteArray& line)
{
    // clear may have removed the directory since the last write.
    fs::create_directories(dir);
    const fs::path fresh = dir / (prefix + stamp + ".log");
    const auto files = cacheFiles(dir, prefix);
    fs::path current = files.empty() ? fresh : files.back();
    // A file of exactly the limit still takes one more line; only a larger one is closed.
    if (fs::exists(current)
        && fs::file_size(current) > static_cast<std::uintmax_t>(DiagnosticLogService::kMaxFileBytes))
        current = fresh;
    std::ofstream out(current, std::ios::binary | std::ios::app);
    out.write(line.constData(), line.size());
    out.put('\n');
    // Without the flush, a full disk might show only at close, after the check.
    out.flush();
    if (!out)
        throw std::runtime_error("cannot append to " + current.string());
    out.close();
    // Comes after the append, so that a file just created is counted too.
    keepNewestFiles(dir, prefix);
}

// The age limit applies to every regular file in the directory, whatever its name; the count limit
// after it only to log files with the prefix. A file aged exactly kMaxFileAgeMs stays.
void removeOldFiles(const fs::path& dir, const std::string& prefix, std::int64_t nowMs)
{
    if (!fs::is_directory(dir))
        return;
    std::vector<fs::path> old;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        const std::int64_t modifiedMs = QFileInfo(toQString(entry.path())).lastModified().toMSecsSinceEpoch();
        if (nowMs - modifiedMs > DiagnosticLogService::kMaxFileAgeMs)
            old.push_back(entry.path());
    }
    // Deleted in a second pass, because removing entries during the iteration leaves it
    // unspecified what the iterator still returns.
    for (const auto& path : old)
        fs::remove(path);
    keepNewestFiles(dir, prefix);
}

void printToStandardError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    writeConsoleLine(stderr, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

std::string_view diagnosticLevelLabel(DiagnosticLogLevel level)
{
    switch (level) {
    case DiagnosticLogLevel::info:
        return "INFO";
    case DiagnosticLogLevel::warning:
        return "WARN";
    case DiagnosticLogLevel::error:
        return "ERROR";
    }
    // Reached only by a value outside the enumeration.
    return "INFO";
}

DiagnosticLogService::DiagnosticLogService(
    const Clock& clock, const AppPath& paths, std::shared_ptr<const DiagnosticFacts> facts, Options options)
    : clock_(clock)
    , paths_(paths)
    , facts_(std::move(facts))
    , applicationId_(options.applicationId)
    , fileToken_(makeFileToken(options.applicationId))
    , recipientKey_(std::move(options.recipientPublicKey))
    , console_(options.console ? std::move(options.console) : Console(printToStandardError))
    , sessionStartUs_(clock.epochMicroseconds())
{
    // One thread makes the pool a queue: its jobs do not overlap.
    chain_.setMaxThreadCount(1);
}

DiagnosticLogService::~DiagnosticLogService()
{
    // Lets queued writes finish, so lines logged just before shutdown are not dropped.
    chain_.waitForDone();
}

// Built on the first call. The shared_ptr gets a deleter that does nothing, as it does not own the
// facts object.
DiagnosticLogService& DiagnosticLogService::instance()
{
    static const QString applicationId = QString::fromLatin1(
        DiagnosticSettings::kApplicationId.data(), DiagnosticSettings::kApplicationId.size());
    // The shared facts outlive the service: the account module attaches its reader to them.
    static DiagnosticLogService service(systemClock(), AppPath::instance(),
        std::shared_ptr<const DiagnosticFacts>(
            &SystemDiagnosticFacts::instance(), [](const DiagnosticFacts*) {}),
        Options {applicationId,
            QString::fromLatin1(DiagnosticSettings::kRecipientPublicKey.data(),
                DiagnosticSettings::kRecipientPublicKey.size()),
            {}});
    return service;
}

void DiagnosticLogService::info(std::string_view module, std::string_view message)
{
    add(DiagnosticLogLevel::info, module, message);
}

void DiagnosticLogService::warning(std::string_view module, std::string_view message)
{
    add(DiagnosticLogLevel::warning, module, message);
}

void DiagnosticLogService::error(std::string_view module, std::string_view message)
{
    add(DiagnosticLogLevel::error, module, message);
}

// Line breaks go first, then runs of whitespace: a, CR LF, two spaces, b becomes a and b with
// three spaces between, then with one. Masking precedes the cut, since a secret cut in half might
// no longer be recognised.
QString DiagnosticLogService::normaliseMessage(const QString& message)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    static const QRegularExpression spaceRuns(QStringLiteral("\\s{2,}"));
    QString text = message;
    text.replace(lineBreaks, QStringLiteral(" "));
    text.replace(spaceRuns, QStringLiteral(" "));
    // Escaped once cut, so that no escape is cut in two and the count is of the text as it came.
    return DiagnosticRedaction::oneLine(
        DiagnosticRedaction::cutBody(DiagnosticRedaction::maskSecrets(text.trimmed())));
}

// Each UTF-16 unit other than an ASCII letter or digit becomes one hyphen, so "My.App 2" gives
// "my-app-2". Trimming first keeps outer spaces from turning into hyphens.
QString DiagnosticLogService::makeFileToken(const QString& applicationId)
{
    QString token = applicationId.trimmed();
    for (QChar& c : token) {
        const char16_t u = c.unicode();
        const bool asciiAlnum
            = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!asciiAlnum)
            c = u'-';
    }
    return token.toLower();
}

void DiagnosticLogService::add(DiagnosticLogLevel level, std::string_view module, std::string_view message)
{
    const QString text
        = normaliseMessage(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
    // Read once, so the line and a file opened for it carry the same moment.
    const std::int64_t nowUs = clock_.epochMicroseconds();
    const std::string_view label = diagnosticLevelLabel(level);
    const QString line = diagnosticLineTime(nowUs) + QStringLiteral(" [")
        + QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size())) + QStringLiteral("] [")
        + QString::fromUtf8(module.data(), static_cast<qsizetype>(module.size())) + QStringLiteral("] ")
        + text;
    // The message keeps a lone control character (a tab, an escape); the console gets one line.
    const QByteArray echo = (QStringLiteral("[DIAG] ") + line).toUtf8();
    console_(QString::fromStdString(
        oneLine(std::string_view(echo.constData(), static_cast<std::size_t>(echo.size())))));

    lines_.push_back(line);
    while (static_cast<qsizetype>(lines_.size()) > kMaxLines)
        lines_.pop_front();

    // What the job needs is copied in, as it runs later on another thread. A failed write is
    // reported to the console from that thread, not through add, which would queue another write
    // that could fail in turn.
    schedule(
        [dir = toPath(cacheDirPath()), prefix = filePrefix().toStdString(),
            stamp = diagnosticCompactTime(nowUs).toStdString(), bytes = line.toUtf8(), console = console_]() {
            try {
                appendLine(dir, prefix, stamp, bytes);
            } catch (const std::exception& failure) {
                console(QStringLiteral("[DIAG] write failed: ") + QString::fromUtf8(failure.what()));
            }
        });
}

void DiagnosticLogService::schedule(std::function<void()> job)
{
    chain_.start(std::move(job));
}

// Queues the job behind those already waiting and resumes the caller when it is done. A standard
// exception travels back as text and is thrown again as std::runtime_error, so its original type
// is lost.
QCoro::Task<> DiagnosticLogService::runOnChain(std::function<void()> job)
{
    QFuture<std::optional<std::string>> future
        = QtConcurrent::run(&chain_, [job = std::move(job)]() -> std::optional<std::string> {
              try {
                  job();
                  return std::nullopt;
              } catch (const std::exception& failure) {
                  return std::string(failure.what());
              }
          });
    const std::optional<std::string> failure = co_await future;
    if (failure)
        throw std::runtime_error(*failure);
}

// An empty job joins the back of the queue; once it has run, so have the jobs queued before it.
QCoro::Task<> DiagnosticLogService::flush()
{
    std::function<void()> nothing = [] {};
    co_await runOnChain(std::move(nothing));
}

// Only the lines in memory start afresh; the files stay. sessionId follows the new start time.
void DiagnosticLogService::startSession()
{
    sessionStartUs_ = clock_.epochMicroseconds();
    lines_.clear();
}

QCoro::Task<> DiagnosticLogService::cleanup()
{
    // The time is taken at the call, not when the job gets its turn.
    std::function<void()> job
        = [dir = toPath(cacheDirPath()), prefix = filePrefix().toStdString(),
              nowMs = clock_.epochMilliseconds()]() { removeOldFiles(dir, prefix, nowMs); };
    co_await runOnChain(std::move(job));
}

QCoro::Task<> DiagnosticLogService::clear()
{
    // Memory is emptied at once, the directory when its turn comes; a later write creates it
    // again.
    lines_.clear();
    // On the chain, so that a write already scheduled cannot land after the directory is gone.
    std::function<void()> job = [dir = toPath(cacheDirPath())]() { fs::remove_all(dir); };
    co_await runOnChain(std::move(job));
}

QString DiagnosticLogService::sessionId() const
{
    return QStringLiteral("diag_") + diagnosticCompactTime(sessionStartUs_);
}

QString DiagnosticLogService::cacheDirPath() const
{
    return QDir(paths_.homeDirPath()).filePath(QStringLiteral("diagnostic_logs"));
}

QString DiagnosticLogService::buildPlaintext() const
{
    const DiagnosticReportContext context {
        clock_.epochMicroseconds(), sessionStartUs_, sessionId(), applicationId_};
    return DiagnosticReport::buildPlaintext(context, *facts_, lines());
}

QString DiagnosticLogService::exportFileName() const
{
    return fileToken_ + QStringLiteral("-diag-") + diagnosticCompactTime(clock_.epochMicroseconds())
        + QStringLiteral(".diag");
}

// Gives the chosen path, or nullopt when the dialog returned none. The envelope is sealed before
// the temp file is written, so a bad recipient key leaves no file behind.
QCoro::Task<std::optional<QString>> DiagnosticLogService::exportEncrypted()
{
    if (!saveDialog_)
        throw std::runtime_error("no save dialog is attached");
    co_await flush();

    const QString plaintext = buildPlaintext();
    const std::int64_t createdAtUs = clock_.epochMicroseconds();
    const DiagnosticCipher cipher(recipientKey_, [createdAtUs] { return diagnosticIsoTime(createdAtUs); });
    const QByteArray envelope = cipher.encryptText(plaintext).toUtf8();

    const QString temp = paths_.tempFilePath();
    safeWriteAsBytes(toPath(temp), envelope);

    // An error is held back so that success, cancel and failure all pass the same removal of the
    // temp file.
    std::optional<QString> chosen;
    std::exception_ptr failure;
    try {
        const QString suggestedName = exportFileName();
        const QString startDirectory = paths_.downloadDirPath();
        auto dialog = saveDialog_(suggestedName, startDirectory);
        chosen = co_await std::move(dialog);
        if (chosen)
            fs::copy_file(toPath(temp), toPath(*chosen), fs::copy_options::overwrite_existing);
    } catch (...) {
        failure = std::current_exception();
    }
    // The error_code form does not throw, so a failed removal cannot hide the real outcome.
    std::error_code ignored;
    fs::remove(toPath(temp), ignored);
    if (failure)
        std::rethrow_exception(failure);
    co_return chosen;
}

} // namespace quenzit
