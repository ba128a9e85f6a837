#pragma once

#include "common/diagnostics/diagnostic_facts.h"
#include "common/files/app_path.h"
#include "common/time/clock.h"

#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace quenzit {

enum class DiagnosticLogLevel { info, warning, error };

// "INFO", "WARN" or "ERROR".
std::string_view diagnosticLevelLabel(DiagnosticLogLevel level);

// The support trail: one line per notable event, tagged with a level and a module. The newest
// 1000 lines of the session stay in memory; every line also goes to small rolling files in the
// home directory's "diagnostic_logs", written one at a time on a background chain so that
// logging never waits for the disk. Secrets in messages are masked and long messages cut before
// a line is formed. The log leaves the machine only sealed for the support team.
//
// All calls come from the UI thread.
class DiagnosticLogService {
public:
    static constexpr qsizetype kMaxLines = 1000;
    static constexpr std::int64_t kMaxFileBytes = 1024 * 1024;
    static constexpr int kMaxFiles = 3;
    static constexpr std::int64_t kMaxFileAgeMs = 7LL * 24 * 60 * 60 * 1000;

    // Receives the printed lines; may be called from the writing thread.
    using Console = std::function<void(const QString& text)>;
    // The save dialog: shows the suggested name in the start directory and gives the chosen path,
    // or nothing when the user cancels.
    using SaveDialog
        = std::function<QCoro::Task<std::optional<QString>>(QString suggestedName, QString startDirectory)>;

    struct Options {
        QString applicationId;
        QString recipientPublicKey; // Base64 of an uncompressed P-256 point
        Console console; // standard error when empty
    };

    DiagnosticLogService(const Clock& clock, const AppPath& paths,
        std::shared_ptr<const DiagnosticFacts> facts, Options options);
    ~DiagnosticLogService();
    DiagnosticLogService(const DiagnosticLogService&) = delete;
    DiagnosticLogService& operator=(const DiagnosticLogService&) = delete;

    // The app's one instance, created at first use with the build's settings.
    static DiagnosticLogService& instance();

    void info(std::string_view module, std::string_view message);
    void warning(std::string_view module, std::string_view message);
    void error(std::string_view module, std::string_view message);

    // A new session: the start time becomes now and the in-memory lines are emptied. The files
    // stay, so the next line continues the newest file of the earlier run.
    void startSession();
    // Deletes files of the log directory older than 7 days, then keeps the newest 3 log files.
    // File-system failures reach the caller.
    QCoro::Task<> cleanup();
    // Empties the in-memory lines and deletes the log directory. Failures reach the caller.
    QCoro::Task<> clear();
    // Seals this session's lines for support and offers the result through the save dialog.
    // The chosen path, or nothing when the user cancels.
    QCoro::Task<std::optional<QString>> exportEncrypted();
    // Completes when every file write scheduled so far has finished.
    QCoro::Task<> flush();

    void setSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }

    QStringList lines() const { return {lines_.begin(), lines_.end()}; }
    std::int64_t sessionStartUs() const { return sessionStartUs_; }
    QString sessionId() const;
    QString fileToken() const { return fileToken_; }
    QString cacheDirPath() const;
    QString filePrefix() const { return fileToken_ + QStringLiteral("-diag-cache-"); }
    // The plaintext report that an export seals.
    QString buildPlaintext() const;
    QString exportFileName() const;

    // Messages as they appear in lines: line breaks and white-space runs collapsed, trimmed,
    // secrets masked, cut at 400 characters, and what else could end or steer a line (a lone
    // control, C1 or separator character from a server's header or the kernel's crash text)
    // escaped as the app log escapes it; a lone tab stays.
    static QString normaliseMessage(const QString& message);
    // The application id trimmed, each character other than an ASCII letter or digit turned
    // into "-", lower-cased.
    static QString makeFileToken(const QString& applicationId);

private:
    void add(DiagnosticLogLevel level, std::string_view module, std::string_view message);
    void schedule(std::function<void()> job);
    QCoro::Task<> runOnChain(std::function<void()> job);

    const Clock& clock_;
    AppPath paths_;
    std::shared_ptr<const DiagnosticFacts> facts_;
    QString applicationId_;
    QString fileToken_;
    QString recipientKey_;
    Console console_;
    SaveDialog saveDialog_;
    std::deque<QString> lines_;
    std::int64_t sessionStartUs_ = 0;
    // One thread: the jobs run one at a time in the order they were scheduled.
    QThreadPool chain_;
};

} // namespace quenzit
