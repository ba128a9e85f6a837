#pragma once

#include <QDateTime>

#include <cstdint>

namespace quenzit {

// A file as the profile editor and the geodata list show it.
struct FileInfo {
    std::int64_t size = 0; // bytes
    QDateTime lastModified;

    bool operator==(const FileInfo&) const = default;
};

} // namespace quenzit
