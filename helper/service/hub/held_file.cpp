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

HeldFile::HeldFile(HeldFile&& other) noexcept
    : native_(std::exchange(other.native_, HeldFile().native_))
    , path_(std::move(other.path_))
{ }

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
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

HeldFile HeldFile::open(const std::string& path)
{
    HeldFile file;
    std::wstring wide;
    if (!utf8ToWide(path, wide))
        return file;
    // Share read only: nobody may write, rename or delete the file while it is held, and the
    // system can still map it to create the process.
    HANDLE h = CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return file;
    BY_HANDLE_FILE_INFORMATION info {};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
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
        OVERLAPPED at {};
        at.Offset = offset.LowPart;
        at.OffsetHigh = static_cast<DWORD>(offset.HighPart);
        DWORD got = 0;
        if (!ReadFile(native_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, &at)) {
            const DWORD error = GetLastError();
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

HeldFile HeldFile::open(const std::string& path)
{
    HeldFile file;
    // Non-blocking so that a FIFO planted at the path cannot stall the handler before the type
    // check refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return file;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return file;
    }
    file.native_ = fd;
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
