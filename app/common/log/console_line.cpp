#include "common/log/console_line.h"

#include <cerrno>
#include <mutex>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quenzit {

namespace {

std::mutex& consoleLock()
{
    static std::mutex lock;
    return lock;
}

// The bytes as one call where the system takes them so (a pipe takes up to its buffer at once);
// only what it leaves is written again.
void writeAll(int file, const char* bytes, std::size_t size)
{
    while (size > 0) {
#ifdef _WIN32
        const int written = ::_write(file, bytes, static_cast<unsigned>(size));
#else
        const ssize_t written = ::write(file, bytes, size);
#endif
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace

void writeConsoleLine(std::FILE* stream, std::string_view line) noexcept
{
    try {
        std::string whole;
        whole.reserve(line.size() + 1);
        whole.append(line);
        whole.push_back('\n');
        const std::lock_guard lock(consoleLock());
        std::fflush(stream);
#ifdef _WIN32
        // A windowed program may have no console: its streams have no file then.
        const int file = ::_fileno(stream);
#else
        const int file = ::fileno(stream);
#endif
        if (file < 0)
            return;
        writeAll(file, whole.data(), whole.size());
    } catch (...) {
        // Out of memory for the line: it is lost, the caller goes on.
    }
}

} // namespace quenzit
