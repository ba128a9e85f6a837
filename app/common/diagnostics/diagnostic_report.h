#pragma once

#include "common/diagnostics/diagnostic_facts.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace quenzit {

// What a report states about its own session.
struct DiagnosticReportContext {
    std::int64_t createdAtUs = 0;
    std::int64_t sessionStartUs = 0;
    QString sessionId;
    QString applicationId;
};

// The plaintext diagnostic report: header facts, an empty line, then the log lines grouped into
// module sections. Lines are joined by single line feeds without a final one.
class DiagnosticReport {
public:
    static constexpr const char* kHeader = "VORLANE-DIAG-LOG-V1";

    // Trimmed; "<empty>" when empty; tabs and line breaks become spaces, runs of spaces one, and
    // the other characters that could end or steer a line are escaped (a domain the account
    // service's configuration names is outside text).
    static QString safeValue(const QString& value);
    // "<empty>", "****" below 5 characters, else the first 2, "***" and the last 2, escaped as a
    // safe value is.
    static QString maskDeviceName(const QString& name);
    // The second bracketed word of a line (the first is its level), or "Other".
    static QString moduleOf(const QString& line);
    // Known modules in their fixed order, then the others in order of first appearance.
    static QStringList moduleOrder(const QStringList& lines);
    // "Startup:软件启动(2),Core:核心连接(5),Other:其他(1)"; empty when there are no lines.
    static QString moduleSummary(const QStringList& lines);
    static QStringList buildModuleSections(const QStringList& lines);
    // The in-memory lines as the report shows them: trailing white space cut, empty ones left out.
    static QStringList reportLines(const QStringList& logLines);
    static QStringList buildHeaderLines(
        const DiagnosticReportContext& context, const DiagnosticFacts& facts, const QStringList& lines);
    static QString buildPlaintext(
        const DiagnosticReportContext& context, const DiagnosticFacts& facts, const QStringList& logLines);
};

} // namespace quenzit
