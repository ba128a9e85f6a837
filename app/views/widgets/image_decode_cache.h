#pragma once

#include "common/collections/byte_lru_cache.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>
#include <mutex>
#include <string>

namespace quenzit {

// Every bitmap picture of the views is decoded here, at the size it is drawn, and kept in one
// least-recently-used cache bounded in bytes. A file is known by its path and modification time
// (a replaced download decodes anew), a payload by its digest. SVG is not decoded here: a picture
// that was not named as SVG is drawn as a bitmap or not at all. Safe to call from the image
// loading threads.
class ImageDecodeCache {
public:
    static constexpr std::size_t kDefaultBudgetBytes = 32u * 1024 * 1024;

    explicit ImageDecodeCache(std::size_t budgetBytes = kDefaultBudgetBytes);

    // A null image when the file cannot be read or decoded.
    QImage fromFile(const QString& path, QSize requestedSize);
    QImage fromBytes(const QByteArray& bytes, QSize requestedSize);

    int decodeCount() const;
    std::size_t usedBytes() const;
    std::size_t peakBytes() const;

    // The one cache of the process.
    static ImageDecodeCache& shared();

private:
    QImage lookupOrDecode(
        const std::string& key, QSize requestedSize, const QByteArray* bytes, const QString& path);

    mutable std::mutex mutex_;
    ByteLruCache<std::string, QImage> cache_;
    int decodes_ = 0;
    std::size_t peak_ = 0;
};

} // namespace quenzit
