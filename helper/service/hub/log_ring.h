#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace quenzit::helper {

// The kernel's most recent error lines, oldest first. Shared between the reader threads and the
// request handlers; each call holds the lock only for one append or one copy.
class LogRing {
public:
    static constexpr std::size_t kCapacity = 100;

    void append(const std::string& line);

    // Entries joined by one line feed; every entry already ends in its own line feed.
    std::string text() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::string> entries_;
};

} // namespace quenzit::helper
