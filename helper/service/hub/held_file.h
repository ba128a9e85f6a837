#pragma once

#include <cstdint>
#include <string>

namespace quenzit::helper {

// The bytes of a regular file, fixed from hashing until its process has been created, so the
// program that runs is the one whose digest was checked. On Windows the file is opened without
// write or delete sharing, so it cannot be changed, renamed or deleted while held. Here a held
// descriptor does not stop anyone from writing the file, so the file is read once into a sealed
// anonymous memory file, which is hashed and from which the process is started.
class HeldFile {
public:
#ifdef _WIN32
    using Native = void*;
#else
    using Native = int;
#endif

    HeldFile() = default;
    ~HeldFile();
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // An unopened object when the path cannot be opened, is not a regular file, holds a NUL or is
    // larger than `maxBytes` (checked before anything is read).
    static HeldFile open(const std::string& path, std::uint64_t maxBytes = UINT64_MAX);

    bool isOpen() const;
    Native native() const
    {
        return native_;
    }
    const std::string& path() const
    {
        return path_;
    }

    // SHA-256 of the whole held content as 64 lower-case hexadecimal characters; empty text when
    // the file is not open or a read fails.
    std::string digest() const;

private:
    void close();

#ifdef _WIN32
    Native native_ = nullptr;
#else
    Native native_ = -1;
#endif
    std::string path_;
};

// The digest of the file at `path`, or empty text when it cannot be opened or read.
std::string fileDigest(const std::string& path);

} // namespace quenzit::helper
