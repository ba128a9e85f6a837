/*
 * Decodes bitmaps from files or memory and remembers them by source and requested size. Both entry
 * points build a key and meet in lookupOrDecode, which looks in the cache under the mutex, decodes
 * with the mutex released, then locks again to count and store. Failed decodes are counted but not
 * stored, so the next request for them tries again.
 */
#include "views/widgets/image_decode_cache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace quenzit {

namespace {

// An invalid QSize is -1 by -1 and becomes "0x0", the same key as a zero size; decode treats both
// as no size limit.
std::string sizeKey(QSize size)
{
    return std::to_string(std::max(size.width(), 0)) + 'x' + std::to_string(std::max(size.height(), 0));
}

QImage decode(QImageReader& reader, QSize requestedSize)
{
    const QByteArray format = reader.format().toLower();
    // SVG is turned away by the format the reader detects, whatever the file is called.
    if (format.isEmpty() || format == "svg" || format == "svgz")
        return {};
    const QSize natural = reader.size();
    // A 400x200 picture asked for at 100x100 gets the target 100x50 and is decoded at that size. A
    // 50x50 one would get 100x100, which is wider than it is, so it is left at its natural size.
    if (requestedSize.isValid() && !requestedSize.isEmpty() && natural.isValid()) {
        // Decoded no larger than drawn, keeping the aspect ratio.
        QSize target = natural.scaled(requestedSize, Qt::KeepAspectRatio);
        if (target.width() < natural.width())
            reader.setScaledSize(target);
    }
    QImage image = reader.read();
    // Catches pictures whose size the reader could not tell before decoding: they were read in
    // full and are shrunk here.
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty()
        && (image.width() > requestedSize.width() || image.height() > requestedSize.height()))
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

ImageDecodeCache::ImageDecodeCache(std::size_t budgetBytes)
    : cache_(budgetBytes)
{ }

ImageDecodeCache& ImageDecodeCache::shared()
{
    // Never deleted, so a thread still loading pictures while the process exits does not meet a
    // destroyed cache.
    static auto* cache = new ImageDecodeCache;
    return *cache;
}

QImage ImageDecodeCache::lookupOrDecode(
    const std::string& key, QSize requestedSize, const QByteArray* bytes, const QString& path)
{
    const std::string fullKey = key + '@' + sizeKey(requestedSize);
    {
        std::lock_guard lock(mutex_);
        if (auto hit = cache_.get(fullKey))
            return *hit;
    }
    QImage image;
    if (bytes) {
        QBuffer buffer;
        buffer.setData(*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        image = decode(reader, requestedSize);
    } else {
        QImageReader reader(path);
        image = decode(reader, requestedSize);
    }
    // Decoding ran unlocked so that slow pictures do not hold up other threads. Two threads that
    // miss the same key may therefore both decode it, and both are counted.
    std::lock_guard lock(mutex_);
    ++decodes_;
    if (!image.isNull()) {
        cache_.put(fullKey, image, static_cast<std::size_t>(image.sizeInBytes()));
        peak_ = std::max(peak_, cache_.usedBytes());
    }
    return image;
}

QImage ImageDecodeCache::fromFile(const QString& path, QSize requestedSize)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // The length stands beside the modification time, so a file rewritten within the same
    // millisecond with another length still gets a new key.
    const std::string key = "f:" + path.toStdString() + '#'
        + std::to_string(info.lastModified().toMSecsSinceEpoch()) + '#' + std::to_string(info.size());
    return lookupOrDecode(key, requestedSize, nullptr, path);
}

QImage ImageDecodeCache::fromBytes(const QByteArray& bytes, QSize requestedSize)
{
    const std::string key
        = "b:" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
    return lookupOrDecode(key, requestedSize, &bytes, {});
}

int ImageDecodeCache::decodeCount() const
{
    std::lock_guard lock(mutex_);
    return decodes_;
}

std::size_t ImageDecodeCache::usedBytes() const
{
    std::lock_guard lock(mutex_);
    return cache_.usedBytes();
}

std::size_t ImageDecodeCache::peakBytes() const
{
    std::lock_guard lock(mutex_);
    return peak_;
}

} // namespace quenzit
