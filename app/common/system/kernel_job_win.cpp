#ifdef _WIN32

#include "common/system/kernel_job.h"

#include <windows.h>

namespace quenzit {

bool joinKernelJob(std::int64_t processId)
{
    static HANDLE job = [] {
        HANDLE created = CreateJobObjectW(nullptr, nullptr);
        if (created) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            if (!SetInformationJobObject(
                    created, JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
                CloseHandle(created);
                created = nullptr;
            }
        }
        return created;
    }();
    if (!job)
        return false;
    HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(processId));
    if (!process)
        return false;
    const bool joined = AssignProcessToJobObject(job, process) != FALSE;
    CloseHandle(process);
    return joined;
}

} // namespace quenzit

#endif
