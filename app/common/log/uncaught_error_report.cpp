/*
 * Builds a callback that does not log at once but queues both log writes on the event loop of the
 * thread calling it, which must therefore run one.
 */
#include "common/log/uncaught_error_report.h"

#include "common/diagnostics/diagnostic_log_service.h"
#include "common/log/common_print.h"

#include <QTimer>

namespace quenzit {

std::function<void(const std::string& message)> appUncaughtErrorReport(
    CommonPrint& appLog, DiagnosticLogService& diagnostics)
{
    return [&appLog, &diagnostics](const std::string& message) {
        // The message is copied because the caller's string may be gone when the timer fires. Both
        // logs are captured by reference and must outlive every queued turn.
        QTimer::singleShot(0, [&appLog, &diagnostics, message] {
            appLog.log("exception: " + message + " stack: ", LogLevel::warning);
            diagnostics.error(kUncaughtDiagnosticModule, message);
        });
    };
}

} // namespace quenzit
