/*
 * Settles whether this process goes on as the app's instance, and starts the proxy clean-up
 * without waiting for it.
 */
#include "core/startup/instance_start.h"

namespace quenzit {

InstanceStart::InstanceStart(SingleInstanceLock& lock, LocalDeepLinks& links, SystemProxyLeftover& leftover)
    : lock_(lock)
    , links_(links)
    , leftover_(leftover)
{ }

InstanceStart& InstanceStart::instance()
{
    static InstanceStart start(
        SingleInstanceLock::instance(), LocalDeepLinks::instance(), SystemProxyLeftover::instance());
    return start;
}

bool InstanceStart::claim()
{
    if (claimed_)
        return true;
    if (!lock_.acquire()) {
        links_.handOver();
        return false;
    }
    claimed_ = true;
    links_.serve();
    // Kept in the member because the clean-up may still be running when claim() returns.
    clearing_.emplace(leftover_.clear());
    return true;
}

QCoro::Task<> InstanceStart::leftoverCleared()
{
    if (clearing_) {
        // Awaited by reference, not moved out, so a later caller can await it too.
        auto& clearing = *clearing_;
        co_await clearing;
    }
}

} // namespace quenzit
