#ifndef _WIN32

#include "process_bounds.h"

#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

namespace quenzit {

namespace {

// The process's address space: the first field of statm, in pages. 0 when it cannot be read.
std::size_t addressSpace()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    unsigned long pages = 0;
    const int read = std::fscanf(statm, "%lu", &pages);
    std::fclose(statm);
    if (read != 1)
        return 0;
    return std::size_t(pages) * std::size_t(::sysconf(_SC_PAGESIZE));
}

// Lowers the limit to `soft` (and its hard limit to `hard`); a limit the process already has that
// is lower stays.
bool lowerLimit(int resource, rlim_t soft, rlim_t hard)
{
    rlimit limit {};
    if (::getrlimit(resource, &limit) != 0)
        return false;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < hard)
        hard = limit.rlim_max;
    if (soft > hard)
        soft = hard;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < soft)
        soft = limit.rlim_cur;
    limit = {soft, hard};
    return ::setrlimit(resource, &limit) == 0;
}

} // namespace

void prepareEvaluatorProcess()
{
    // Should the engine crash, the script fails; it leaves no core file behind.
    lowerLimit(RLIMIT_CORE, 0, 0);
}

std::size_t threadStackSize()
{
    rlimit limit {};
    // 8 MiB is the usual limit; no limit at all still leaves room for far more than the engine's.
    if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::size_t(8) << 20;
    return static_cast<std::size_t>(limit.rlim_cur);
}

bool boundEvaluatorProcess(std::size_t memoryGrowth, std::chrono::seconds processorTime)
{
    const std::size_t held = addressSpace();
    if (held == 0)
        return false;
    const auto seconds = static_cast<rlim_t>(processorTime.count());
    // SIGXCPU at the soft limit, SIGKILL a second later should that be caught.
    const auto memory = static_cast<rlim_t>(held + memoryGrowth);
    return lowerLimit(RLIMIT_AS, memory, memory) && lowerLimit(RLIMIT_CPU, seconds, seconds + 1);
}

} // namespace quenzit

#endif
