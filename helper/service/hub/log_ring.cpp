/*
 * Keeps a bounded queue of text lines that writers fill and readers copy out, with one mutex
 * guarding both sides.
 */
#include "log_ring.h"

namespace quenzit::helper {

void LogRing::append(const std::string& line)
{
    std::string entry = line + '\n';
    std::lock_guard lock(mutex_);
    if (entries_.size() == kCapacity)
        entries_.pop_front();
    entries_.push_back(std::move(entry));
}

std::string LogRing::text() const
{
    // Copying first keeps the joining outside the lock, so appends wait less.
    std::deque<std::string> copy;
    {
        std::lock_guard lock(mutex_);
        copy = entries_;
    }
    std::string joined;
    for (std::size_t i = 0; i < copy.size(); ++i) {
        if (i > 0)
            joined += '\n';
        joined += copy[i];
    }
    return joined;
}

} // namespace quenzit::helper
