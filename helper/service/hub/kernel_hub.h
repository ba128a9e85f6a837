#pragma once

#include "log_ring.h"
#include "process.h"
#include "start_params.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace quenzit::helper {

struct HubSettings {
    // 64 lower-case hexadecimal characters; only a file with exactly this digest is started.
    std::string expectedDigest;
    // How long a stop waits for a terminated kernel to end before it reports a failure.
    std::chrono::milliseconds exitWait {5000};
    // Longer error-output lines are cut to this many bytes.
    std::size_t maxLineBytes = 16 * 1024;
    // Larger files are refused before a byte is read; far beyond the size of any kernel.
    std::uint64_t maxFileBytes = std::uint64_t(512) << 20;
};

// The one kernel the service started, and the capture of its error output. Starts and stops run
// one at a time from beginning to end, so concurrent requests never lose track of a kernel.
class KernelHub {
public:
    KernelHub(HubSettings settings, ProcessLauncher& launcher);
    ~KernelHub();
    KernelHub(const KernelHub&) = delete;
    KernelHub& operator=(const KernelHub&) = delete;

    const std::string& expectedDigest() const { return settings_.expectedDigest; }

    // Empty text once the kernel runs; otherwise the digest-mismatch, refusal or failure text.
    std::string handleStart(const StartParams& params);
    // Empty text once the kernel started earlier (if any) has ended; a failure text when it did
    // not end in time, in which case it stays recorded so a later stop tries again.
    std::string handleStop();
    // The captured lines, oldest first, each followed by its line feed and joined by one more.
    std::string handleLogs() const;

    static std::string mismatchText(const std::string& fileDigest, const std::string& expected);

private:
    std::string stopLocked();

    HubSettings settings_;
    ProcessLauncher& launcher_;
    std::shared_ptr<LogRing> ring_; // shared with reader threads, which nobody waits for
    std::mutex childMutex_;
    std::unique_ptr<ChildProcess> child_;
};

} // namespace quenzit::helper
