#if !defined(_WIN32)

#include "common/system/process_time.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace quenzit {

std::optional<std::chrono::milliseconds> processorTimeOf(std::int64_t processId)
{
    const std::string path = "/proc/" + std::to_string(processId) + "/stat";
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    // The line is short: a name of at most 16 characters and some fifty numbers.
    char line[1024];
    const ssize_t size = ::read(file, line, sizeof line - 1);
    ::close(file);
    if (size <= 0)
        return std::nullopt;
    line[size] = '\0';
    // The name in parentheses may hold spaces and parentheses itself: the fields start after the
    // last one. From there, utime and stime are the 12th and 13th fields, in clock ticks.
    const char* at = std::strrchr(line, ')');
    if (!at)
        return std::nullopt;
    ++at;
    for (int field = 0; field < 11; ++field) {
        at = std::strchr(at + 1, ' ');
        if (!at)
            return std::nullopt;
    }
    char* end = nullptr;
    const unsigned long long user = std::strtoull(at + 1, &end, 10);
    if (end == at + 1 || *end != ' ')
        return std::nullopt;
    const char* systemStart = end + 1;
    const unsigned long long system = std::strtoull(systemStart, &end, 10);
    if (end == systemStart)
        return std::nullopt;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0)
        return std::nullopt;
    return std::chrono::milliseconds(
        static_cast<std::int64_t>((user + system) * 1000 / static_cast<unsigned long long>(ticksPerSecond)));
}

} // namespace quenzit

#endif
