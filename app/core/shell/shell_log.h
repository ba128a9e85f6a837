#pragma once

#include "common/diagnostics/diagnostic_log_service.h"
#include "core/kernel/core_log.h"

#include <functional>
#include <string_view>

namespace quenzit {

// A line of the diagnostic log with its level and module; tests pass their own to observe it.
using DiagnosticSink
    = std::function<void(DiagnosticLogLevel level, std::string_view module, std::string_view message)>;

// DiagnosticLogService::instance().
DiagnosticSink processDiagnosticLog();

// The two logs the desktop shell writes: the app log and the diagnostic log.
struct ShellLog {
    CoreLogSink app = consoleCoreLog();
    DiagnosticSink diagnostic = processDiagnosticLog();
};

} // namespace quenzit
