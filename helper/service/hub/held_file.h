#pragma once

#include <string>

namespace quenzit::helper {

// A regular file opened for reading and held open from hashing until its process has been
// created. On Windows it is opened without write or delete sharing, so it cannot be changed,
// renamed or deleted while held; here the process is started from this descriptor, so swapping
// the path has no effect on what runs.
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

    // An unopened object when the path cannot be opened or is not a regular file.
    static HeldFile open(const std::string& path);

    bool isOpen() const;
    Native native() const
    {
        return native_;
    }
    const std::string& path() const
    {
        return path_;
    }

    // SHA-256 of the whole content as 64 lower-case hexadecimal characters, read through the held
    // handle from the start; empty text when the file is not open or a read fails.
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
