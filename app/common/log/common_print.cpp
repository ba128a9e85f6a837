#include "common/log/common_print.h"

#include <cstdio>
#include <mutex>

namespace quenzit {

namespace {

void writeToStandardOutput(std::string_view line)
{
    // Worker threads may print as well; whole lines must not interleave.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

CommonPrint::CommonPrint(const Clock& clock, Console console)
    : clock_(clock)
    , console_(console ? std::move(console) : Console(writeToStandardOutput))
{ }

void CommonPrint::log(std::string_view text, LogLevel logLevel) noexcept
{
    try {
        std::string line;
        line.reserve(kPrefix.size() + text.size());
        line.append(kPrefix).append(text);
        console_(line);
        if (logList_)
            logList_(Log {logLevel, std::move(line), logDateTime(clock_)});
    } catch (...) {
        // Logging must never take the caller down with it.
    }
}

CommonPrint& commonPrint()
{
    static CommonPrint instance;
    return instance;
}

} // namespace quenzit
