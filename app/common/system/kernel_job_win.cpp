#ifdef _WIN32

#include "common/system/kernel_job.h"

#include "common/system/child_job.h"

namespace quenzit {

bool joinKernelJob(std::int64_t processId)
{
    // Never destroyed: its handle closes as the client ends, however it ends.
    static ChildJob& job = *new ChildJob;
    return job.adopt(processId);
}

} // namespace quenzit

#endif
