#ifdef _WIN32

#include "process_bounds.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <psapi.h>

#include <cstdio>

namespace quenzit {

void prepareEvaluatorProcess()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // Should the engine crash, the script fails; the user must not see a dialog for it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

std::size_t threadStackSize()
{
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    return static_cast<std::size_t>(high - low);
}

bool boundEvaluatorProcess(std::size_t memoryGrowth, std::chrono::seconds processorTime)
{
    PROCESS_MEMORY_COUNTERS_EX counters {};
    if (!K32GetProcessMemoryInfo(
            GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
        return false;
    // Kept open for the life of the process: the job and its limits last as long as the handle.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_PROCESS_TIME
        | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    limits.ProcessMemoryLimit = counters.PrivateUsage + memoryGrowth;
    // In units of 100 ns.
    limits.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = processorTime.count() * 10'000'000LL;
    // A process cannot leave its job: nothing the script does lifts these limits.
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)
        || !AssignProcessToJobObject(job, GetCurrentProcess())) {
        CloseHandle(job);
        return false;
    }
    return true;
}

} // namespace quenzit

#endif
