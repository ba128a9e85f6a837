#pragma once

#include <QString>

#include <string>
#include <vector>

namespace quenzit {

// The text the start-up error screen copies: "=== ERROR ===\n", the error,
// "\n\n=== STACK TRACE ===\n", the trace.
QString initErrorReport(const QString& error, const QString& trace);

// A named step of start-up, for as long as its scope lives. When a failure leaves a step, the
// steps that were running are kept (outermost first) until the catch site takes them: by then
// the scopes are gone. Start-up runs on one thread, so the lists are that thread's.
class StartupStep {
public:
    explicit StartupStep(std::string name);
    ~StartupStep();
    StartupStep(const StartupStep&) = delete;
    StartupStep& operator=(const StartupStep&) = delete;

    static std::vector<std::string> active();
    // The steps a failure left, emptied by the call.
    static std::vector<std::string> takeFailedSteps();

private:
    int m_uncaught;
};

// What stands in for a stack trace where start-up catches a failure (C++ exceptions carry none):
// the start-up steps that were running when it was thrown, then the native frames of the catch
// site, one per line.
QString startupTrace(const std::vector<std::string>& steps);

} // namespace quenzit
