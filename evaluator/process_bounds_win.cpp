#ifdef _WIN32

#include "process_bounds.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>

namespace quenzit {

namespace {

struct ThreadCall {
    void (*body)(void*);
    void* context;
};

unsigned __stdcall callOnThread(void* call)
{
    const auto& [body, context] = *static_cast<ThreadCall*>(call);
    body(context);
    return 0;
}

} // namespace

void prepareEvaluatorProcess()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // Should the engine crash, the script fails; the user must not see a dialog for it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

bool clientIsGone()
{
    return false;
}

bool boundEvaluatorProcess(std::size_t memoryGrowth, std::chrono::seconds processorTime,
    std::chrono::seconds /*killAfter*/, int /*outOfTimeCode*/)
{
    // The job gives no warning: it ends the process at the bound with a code of its own, which the
    // client takes for the processor-time limit.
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

void endProcess(int code)
{
    // TerminateProcess runs no library's detach, unlike ExitProcess (and so std::_Exit).
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    // Only should the system refuse to end its own process.
    std::_Exit(code);
}

bool runOnThread(std::size_t stackBytes, void (*body)(void*), void* context)
{
    ThreadCall call {body, context};
    // Reserved only: the pages are committed as the stack grows, so a deep stack costs nothing of
    // the job's commit limit until it is used.
    const auto thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, static_cast<unsigned>(stackBytes),
        callOnThread, &call, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread)
        return false;
    const bool ended = WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}

} // namespace quenzit

#endif
