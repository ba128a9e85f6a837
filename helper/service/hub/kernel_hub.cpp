#include "kernel_hub.h"

#include "error_capture.h"
#include "held_file.h"
#include "pipe_name.h"

#include <exception>
#include <thread>
#include <utility>

namespace quenzit::helper {

KernelHub::KernelHub(HubSettings settings, ProcessLauncher& launcher)
    : settings_(std::move(settings))
    , launcher_(launcher)
    , ring_(std::make_shared<LogRing>())
{ }

// A kernel still running keeps running: it belongs to nobody once the service is gone.
KernelHub::~KernelHub() = default;

std::string KernelHub::mismatchText(const std::string& fileDigest, const std::string& expected)
{
    return "The SHA256 hash of the program requesting execution is: " + fileDigest
        + ". The helper program only allows execution of applications with the SHA256 hash: " + expected
        + ".";
}

std::string KernelHub::handleStart(const StartParams& params)
{
    // The system would read the path only up to the NUL and start whatever that shorter path
    // names; refuse it the way a NUL in the argument is refused.
    if (params.path.find('\0') != std::string::npos) {
        ring_->append(kNulInArgumentText);
        return kNulInArgumentText;
    }

    std::lock_guard lock(childMutex_);

    // The held bytes are fixed from here until their process exists, so the bytes that were
    // hashed are the bytes that run.
    const HeldFile file = HeldFile::open(params.path, settings_.maxFileBytes);
    const std::string digest = file.digest();
    if (digest.empty() || digest != settings_.expectedDigest)
        return mismatchText(digest, settings_.expectedDigest);

    if (std::string stopFailure = stopLocked(); !stopFailure.empty())
        return stopFailure;

    std::string refusal;
    if (params.arg.find('\0') != std::string::npos)
        refusal = kNulInArgumentText;
    else if (!isKernelPipeName(params.arg))
        refusal = kBadArgumentText;
    if (!refusal.empty()) {
        ring_->append(refusal);
        return refusal;
    }

    Spawned spawned = launcher_.launch(file, params.arg);
    if (!spawned.process) {
        ring_->append(spawned.failure);
        return spawned.failure;
    }

    if (spawned.errors) {
        try {
            std::thread([ring = ring_, source = std::shared_ptr<ByteSource>(std::move(spawned.errors)),
                            maxLine = settings_.maxLineBytes] {
                readChildErrors(*source, maxLine, [&ring](const std::string& line) { ring->append(line); });
            }).detach();
        } catch (const std::exception& e) {
            // Without a reader the kernel's error pipe would fill and stall it: stop it again.
            spawned.process->terminate();
            spawned.process->waitForExit(settings_.exitWait);
            std::string failure = std::string("could not start the error reader: ") + e.what();
            ring_->append(failure);
            return failure;
        }
    }
    child_ = std::move(spawned.process);
    return {};
}

std::string KernelHub::handleStop()
{
    std::lock_guard lock(childMutex_);
    return stopLocked();
}

std::string KernelHub::stopLocked()
{
    if (!child_)
        return {};
    child_->terminate();
    if (!child_->waitForExit(settings_.exitWait)) {
        return "The kernel did not end within " + std::to_string(settings_.exitWait.count())
            + " ms after it was terminated";
    }
    child_.reset();
    return {};
}

std::string KernelHub::handleLogs() const
{
    return ring_->text();
}

} // namespace quenzit::helper
