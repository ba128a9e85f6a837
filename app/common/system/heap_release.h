#pragma once

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <mutex>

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

// For the span of freeing a great many small allocations at once (a parsed configuration of
// hundreds of thousands of nodes). The C library puts small freed chunks on fast lists unmerged,
// and merges them in one pass when a large chunk is freed or asked for: for such a tree that pass
// walks the chunks long after they left the cache, cost as much as the frees and grew faster than
// the tree. Within the scope each chunk is merged with its free neighbours as it is freed, while
// they are in the cache (a tree of 10,000 proxies: 12 ms to 6). The setting is the process's:
// other threads' small frees meanwhile skip the fast lists too, which is only slower, never wrong.
// Afterwards the fast lists are back at the library's default size. Does nothing where the C
// library offers no such setting.
class BulkFreeScope {
public:
    BulkFreeScope() { change(+1); }
    ~BulkFreeScope() { change(-1); }
    BulkFreeScope(const BulkFreeScope&) = delete;
    BulkFreeScope& operator=(const BulkFreeScope&) = delete;

private:
    // Scopes on several threads overlap: the first one in turns the fast lists off, the last one
    // out turns them on again.
    static void change([[maybe_unused]] int step)
    {
#if defined(__GLIBC__)
        static std::mutex mutex;
        static int open = 0;
        const std::lock_guard lock(mutex);
        open += step;
        if (open == 1 && step > 0)
            mallopt(M_MXFAST, 0);
        else if (open == 0)
            mallopt(M_MXFAST, kDefaultFastLimit);
#endif
    }

    // The library's own default (its manual: 64 * sizeof(size_t) / 4).
    static constexpr int kDefaultFastLimit = 64 * static_cast<int>(sizeof(std::size_t)) / 4;
};

} // namespace quenzit
