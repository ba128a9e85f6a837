#pragma once

#include <cstdint>

namespace quenzit {

// Windows: a job of child processes that ends them when the job's handle closes: when this is
// destroyed, or when the client ends in any way, killed or crashed included, as the system then
// closes the client's handles. The kernel's children share one; each script evaluator has one of
// its own, since a process that already joined a job (the evaluator bounds itself with one) can
// join another only while that one is empty. Elsewhere the child ties itself to the client. Free
// of Qt, so the Windows cross-build compiles it too; defined for Windows only.
class ChildJob {
public:
    ChildJob() = default;
    ~ChildJob();
    ChildJob(const ChildJob&) = delete;
    ChildJob& operator=(const ChildJob&) = delete;

    // Puts the process into the job, made on the first call; false when it could not join (it is
    // not ended with the client then).
    bool adopt(std::int64_t processId);

private:
    void* job_ = nullptr;
};

} // namespace quenzit
