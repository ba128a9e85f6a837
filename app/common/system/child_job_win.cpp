#ifdef _WIN32

#include "common/system/child_job.h"

#include <windows.h>

namespace quenzit {

ChildJob::~ChildJob()
{
    if (job_)
        CloseHandle(static_cast<HANDLE>(job_));
}

bool ChildJob::adopt(std::int64_t processId)
{
    if (job_)
        return false;
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(processId));
    const bool joined = process
        && SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)
        && AssignProcessToJobObject(job, process);
    if (process)
        CloseHandle(process);
    if (!joined) {
        CloseHandle(job);
        return false;
    }
    job_ = job;
    return true;
}

} // namespace quenzit

#endif
