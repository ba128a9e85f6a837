/*
 * Carries out the developer screen's actions by passing them to the log holder, the store action
 * or the kernel controller of the given container. The clearing, pruning and crash calls start
 * their task detached, so they return without its result. The crash test flag is separate: one
 * value for the whole process, not per container.
 */
#include "core/settings/developer_tools.h"

#include "common/log/log.h"
#include "common/time/run_detached.h"
#include "common/utils.h"
#include "core/actions/action_hooks.h"
#include "core/actions/store_action.h"
#include "core/kernel/core_controller.h"
#include "providers/log_holders.h"

#include <atomic>
#include <string>

namespace quenzit {

namespace {

// Atomic, so it can be read and set from different threads without a lock.
std::atomic<bool> developerCrashTestOffered {true};

} // namespace

void addTestLogs(ProviderContainer& container, const Clock& clock)
{
    const Utils texts(clock);
    const std::shared_ptr<Logs> logs = container.notifier(logsProvider);
    for (int i = 0; i < kTestLogCount; ++i) {
        logs->add(Log {LogLevel::info, "[" + std::to_string(i) + "]" + texts.generateRandomString(),
            logDateTime(clock)});
    }
}

bool crashTestOffered()
{
    return developerCrashTestOffered.load();
}

void setCrashTestOffered(bool offered)
{
    developerCrashTestOffered.store(offered);
}

void clearAllData(ProviderContainer& container)
{
    runDetached(container.notifier(storeActionProvider)->handleClear());
}

void pruneOrphanedFiles(ProviderContainer& container)
{
    runDetached(container.notifier(storeActionProvider)->shakingStore());
}

void forceCrashCore(ProviderContainer& container)
{
    runDetached(kernelController(container).crash());
}

} // namespace quenzit
