/*
 * Creates the job on first use and assigns processes to it by id.
 */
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
    if (!job_) {
        HANDLE created = CreateJobObjectW(nullptr, nullptr);
        if (!created)
            return false;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
            CloseHandle(created);
            return false;
        }
        // Stored only once the limit is set, so job_ never holds a job without it; after a failure
        // the next call tries again.
        job_ = created;
    }
    HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(processId));
    if (!process)
        return false;
    const bool joined = AssignProcessToJobObject(static_cast<HANDLE>(job_), process) != FALSE;
    // Membership does not depend on this handle, so the process stays in the job.
    CloseHandle(process);
    return joined;
}

} // namespace quenzit

#endif
