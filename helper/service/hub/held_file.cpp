/*
 * Opens a file under a size limit, fixes its content and computes the SHA-256 of what it fixed.
 * The move operations and fileDigest are common, while open, isOpen, close and digest exist once
 * per platform: Windows keeps the file's own handle, the other build keeps the descriptor of a
 * sealed memory copy. A refused file comes back as an object that is not open, and digest turns
 * that into empty text, so the two calls can be chained without a check in between.
 */
#include "held_file.h"

#include "sha256.h"

#include <array>
#include <utility>

#ifdef _WIN32
#include "wide_text.h"
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quenzit::helper {

namespace {
constexpr std::size_t kReadPiece = 4096;
}

HeldFile::~HeldFile()
{
    close();
}

// HeldFile().native_ supplies the platform's unopened value, nullptr or -1, so the moved-from
// object's destructor closes nothing and the handle keeps a single owner.
HeldFile::HeldFile(HeldFile&& other) noexcept
    : native_(std::exchange(other.native_, HeldFile().native_))
    , path_(std::move(other.path_))
{ }

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
    // On self-assignment close() would release the very handle that is about to be taken over.
    if (this != &other) {
        close();
        native_ = std::exchange(other.native_, HeldFile().native_);
        path_ = std::move(other.path_);
    }
    return *this;
}

std::string fileDigest(const std::string& path)
{
    return HeldFile::open(path).digest();
}

#ifdef _WIN32

bool HeldFile::isOpen() const
{
    return native_ != nullptr;
}

void HeldFile::close()
{
    if (native_)
        CloseHandle(native_);
    native_ = nullptr;
}

HeldFile HeldFile::open(const std::string& path, std::uint64_t maxBytes)
{
    HeldFile file;
    std::wstring wide;
    // A NUL would end the path early in the system call and could open a different file from the
    // one named.
    if (path.find('\0') != std::string::npos || !utf8ToWide(path, wide))
        return file;
    // Share read only: nobody may write, rename or delete the file while it is held, and the
    // system can still map it to create the process.
    HANDLE h = CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return file;
    BY_HANDLE_FILE_INFORMATION info {};
    // The checks ask the open handle, not the path, so they describe the very file being held. The
    // size is joined from two 32-bit halves: high 1 and low 0 give 4294967296 bytes.
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        || ((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow) > maxBytes) {
        // The object does not own the handle yet, so its destructor would not close it.
        CloseHandle(h);
        return file;
    }
    file.native_ = h;
    file.path_ = path;
    return file;
}

std::string HeldFile::digest() const
{
    if (!isOpen())
        return {};
    Sha256 hash;
    std::array<char, kReadPiece> buffer {};
    LARGE_INTEGER offset {};
    for (;;) {
        // Each read names its own offset, so hashing starts at byte 0 wherever the handle's file
        // position stands, and digest() can be repeated.
        OVERLAPPED at {};
        at.Offset = offset.LowPart;
        at.OffsetHigh = static_cast<DWORD>(offset.HighPart);
        DWORD got = 0;
        if (!ReadFile(native_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, &at)) {
            const DWORD error = GetLastError();
            // Reading at an offset past the end is reported as a failure with an end-of-file code.
            // That ends the loop normally; other errors give empty text rather than the digest of
            // a part.
            if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE)
                break;
            return {};
        }
        if (got == 0)
            break;
        hash.update(buffer.data(), got);
        offset.QuadPart += got;
    }
    return hash.hexDigest();
}

#else

bool HeldFile::isOpen() const
{
    return native_ >= 0;
}

void HeldFile::close()
{
    if (native_ >= 0)
        ::close(native_);
    native_ = -1;
}

namespace {

// Closes a descriptor at the end of a scope.
struct ScopedFd {
    int fd = -1;
    ~ScopedFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Leaves -1 behind, so the destructor no longer closes the descriptor the caller now owns.
    int release() { return std::exchange(fd, -1); }
};

int createMemoryFile()
{
    // Kernels that forbid executing memory files unless asked for at creation know this flag;
    // older ones refuse it, and then allow execution anyway.
    constexpr unsigned kExec = 0x0010U; // MFD_EXEC
    const int fd = ::memfd_create("quenzit-kernel", MFD_CLOEXEC | MFD_ALLOW_SEALING | kExec);
    if (fd >= 0 || errno != EINVAL)
        return fd;
    return ::memfd_create("quenzit-kernel", MFD_CLOEXEC | MFD_ALLOW_SEALING);
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // A write may take only part of the data: if 40000 of 65536 bytes are taken, the next
        // round starts 40000 bytes further on with 25536 left.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

HeldFile HeldFile::open(const std::string& path, std::uint64_t maxBytes)
{
    HeldFile file;
    if (path.find('\0') != std::string::npos)
        return file;
    // Non-blocking so that a FIFO planted at the path cannot stall the handler before the type
    // check refuses it.
    ScopedFd source {::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (source.fd < 0)
        return file;
    // Type and size are taken from the open descriptor, so replacing the path afterwards cannot
    // make them describe another file.
    struct stat st { };
    if (::fstat(source.fd, &st) != 0 || !S_ISREG(st.st_mode)
        || static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return file;

    // Read once: whatever the file holds afterwards, the copy is what gets hashed and run.
    ScopedFd copy {createMemoryFile()};
    if (copy.fd < 0)
        return file;
    std::array<char, 64 * 1024> buffer {};
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(source.fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return file;
        }
        if (got == 0)
            break;
        total += static_cast<std::uint64_t>(got);
        // The file may have grown since the size check.
        if (total > maxBytes || !writeAll(copy.fd, buffer.data(), static_cast<std::size_t>(got)))
            return file;
    }
    // The seals must follow the last write, since F_SEAL_WRITE would block the copying itself.
    // F_SEAL_SEAL then fixes the set of seals.
    if (::fcntl(copy.fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0)
        return file;
    // Ownership moves only after everything has succeeded; on each earlier return ScopedFd closes
    // the copy.
    file.native_ = copy.release();
    file.path_ = path;
    return file;
}

std::string HeldFile::digest() const
{
    if (!isOpen())
        return {};
    Sha256 hash;
    std::array<char, kReadPiece> buffer {};
    off_t offset = 0;
    for (;;) {
        // The copying left the descriptor's position at the end, where a plain read would find
        // nothing; pread takes its own offset and leaves that position alone.
        const ssize_t got = ::pread(native_, buffer.data(), buffer.size(), offset);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        if (got == 0)
            break;
        hash.update(buffer.data(), static_cast<std::size_t>(got));
        offset += got;
    }
    return hash.hexDigest();
}

#endif

} // namespace quenzit::helper
