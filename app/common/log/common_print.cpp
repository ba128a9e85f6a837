/*
 * Sends a line to the console first and then to the in-memory list if one is attached, both with
 * the same prefixed text. The attached list is state shared between threads: log copies the
 * pointer to it under the mutex, and attachLogList replaces it under the same mutex.
 */
#include "common/log/common_print.h"

#include "common/log/console_line.h"
#include "quenzit/text/one_line.h"

#include <cstdio>
#include <mutex>

namespace quenzit {

namespace {

void writeToStandardOutput(std::string_view line)
{
    writeConsoleLine(stdout, line);
}

} // namespace

std::string appLogLine(std::string_view text)
{
    std::string line(CommonPrint::kPrefix);
    appendOneLine(line, text);
    return line;
}

CommonPrint::CommonPrint(const Clock& clock, Console console)
    : clock_(clock)
    , console_(console ? std::move(console) : Console(writeToStandardOutput))
{ }

void CommonPrint::log(std::string_view text, LogLevel logLevel) noexcept
{
    try {
        const std::string line = appLogLine(text);
        // The console comes first, so a list that throws does not cost the console its line.
        console_(line);
        std::shared_ptr<const LogList> logList;
        {
            // Only the pointer copy is locked. The callback runs after the unlock, so it may
            // itself log or detach without deadlocking, and the copy keeps it alive if another
            // thread detaches meanwhile. A line already under way can therefore still reach a list
            // just detached.
            const std::lock_guard lock(logListMutex_);
            logList = logList_;
        }
        if (logList)
            (*logList)(Log {logLevel, line, logDateTime(clock_)});
    } catch (...) {
        // Logging must never take the caller down with it.
    }
}

void CommonPrint::attachLogList(LogList addToLogList)
{
    // An empty function becomes a null pointer, which is what log and isLogListAttached test for;
    // detachLogList relies on this.
    auto attached = addToLogList ? std::make_shared<const LogList>(std::move(addToLogList)) : nullptr;
    const std::lock_guard lock(logListMutex_);
    logList_ = std::move(attached);
}

bool CommonPrint::isLogListAttached() const
{
    const std::lock_guard lock(logListMutex_);
    return logList_ != nullptr;
}

CommonPrint& commonPrint()
{
    static CommonPrint instance;
    return instance;
}

} // namespace quenzit
