#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quenzit {

class CommonPrint;
class DiagnosticLogService;

inline constexpr std::string_view kUncaughtDiagnosticModule = "Uncaught";

// How the running app reports an error that escaped where nobody could catch it (a timer
// callback, a task nobody awaits): a warning in the app log and an error line in the diagnostic
// log. Both are written in a turn of their own: the failing code may be in the middle of a log.
std::function<void(const std::string& message)> appUncaughtErrorReport(
    CommonPrint& appLog, DiagnosticLogService& diagnostics);

} // namespace quenzit
