#pragma once

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quenzit {

// Hands the heap's free memory back to the system, on a worker thread and at most once per
// `interval` however often it is asked. After bursts of short-lived allocations on several
// threads (thousands of records replaced a second) the C library keeps the freed memory for
// reuse, and the process's private memory keeps the high-water mark of every burst long after
// the live data stopped growing. Does nothing where the C library offers no such call.
inline void releaseFreeHeapSoon(std::chrono::milliseconds interval = std::chrono::seconds(5))
{
#if defined(__GLIBC__)
    static std::atomic<std::int64_t> lastReleaseMs {std::numeric_limits<std::int64_t>::min() / 2};
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    std::int64_t last = lastReleaseMs.load();
    if (now - last < interval.count() || !lastReleaseMs.compare_exchange_strong(last, now))
        return;
    // The walk over every arena takes milliseconds once much is free: not on the caller's thread.
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#else
    (void)interval;
#endif
}

} // namespace quenzit
