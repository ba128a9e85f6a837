/*
 * Tracks the running start-up steps per thread and turns them into a trace text. Each StartupStep
 * pushes its name and pops it at scope end; when an exception unwinds the innermost step, the
 * whole stack is copied aside. That copy waits for takeFailedSteps, whose result startupTrace can
 * print.
 */
#include "common/diagnostics/init_error_report.h"

#include <QStringList>

#include <exception>
#include <utility>

#if defined(__GLIBC__)
#include <execinfo.h>

#include <cstdlib>
#endif

namespace quenzit {

namespace {

thread_local std::vector<std::string> activeSteps;
thread_local std::vector<std::string> failedSteps;

QStringList nativeFrames()
{
    QStringList frames;
#if defined(__GLIBC__)
    void* addresses[64];
    const int count = backtrace(addresses, 64);
    char** symbols = backtrace_symbols(addresses, count);
    if (symbols) {
        // Frame 0 is this function and frame 1 startupTrace; the catch site starts after them.
        for (int index = 2; index < count; ++index)
            frames.append(QString::fromLocal8Bit(symbols[index]));
        // The symbol strings live in one allocated block, so a single free releases them once they
        // are copied.
        std::free(symbols);
    }
#endif
    return frames;
}

} // namespace

QString initErrorReport(const QString& error, const QString& trace)
{
    return QStringLiteral("=== ERROR ===\n") + error + QStringLiteral("\n\n=== STACK TRACE ===\n") + trace;
}

// The count at entry lets the destructor tell a new exception from one already unwinding when the
// step began.
StartupStep::StartupStep(std::string name)
    : m_uncaught(std::uncaught_exceptions())
{
    activeSteps.push_back(std::move(name));
}

StartupStep::~StartupStep()
{
    // The innermost step leaves first and sees the whole list.
    if (std::uncaught_exceptions() > m_uncaught && failedSteps.empty())
        failedSteps = activeSteps;
    activeSteps.pop_back();
}

std::vector<std::string> StartupStep::takeFailedSteps()
{
    // Emptying the list lets a later failure be recorded; until then the first one is kept.
    return std::exchange(failedSteps, {});
}

std::vector<std::string> StartupStep::active()
{
    return activeSteps;
}

QString startupTrace(const std::vector<std::string>& steps)
{
    QStringList lines;
    for (const std::string& step : steps)
        lines.append(QStringLiteral("#step %1").arg(QString::fromStdString(step)));
    const QStringList frames = nativeFrames();
    for (qsizetype index = 0; index < frames.size(); ++index)
        lines.append(QStringLiteral("#%1 %2").arg(index).arg(frames[index]));
    return lines.join(u'\n');
}

} // namespace quenzit
