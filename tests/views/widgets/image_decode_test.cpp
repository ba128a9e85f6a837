// The one decode cache behind every bitmap picture of the views.
#include "common/collections/byte_lru_cache.h"
#include "views/widgets/image_decode_cache.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

QByteArray png(int side, QColor color)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

TEST(ImageDecodeCacheTest, DecodesEachPictureOnceAtItsDrawnSize)
{
    QTemporaryDir dir;
    ImageDecodeCache cache;
    const QString path = write(dir, QStringLiteral("a.png"), png(256, Qt::red));
    const QImage first = cache.fromFile(path, QSize(32, 32));
    EXPECT_EQ(first.size(), QSize(32, 32));
    cache.fromFile(path, QSize(32, 32));
    EXPECT_EQ(cache.decodeCount(), 1);

    // The same picture as a payload is known by its digest.
    const QByteArray bytes = png(64, Qt::blue);
    cache.fromBytes(bytes, QSize(16, 16));
    cache.fromBytes(QByteArray(bytes), QSize(16, 16));
    EXPECT_EQ(cache.decodeCount(), 2);

    // A replaced file (a fresh download) decodes anew.
    QThread::msleep(20);
    write(dir, QStringLiteral("a.png"), png(128, Qt::green));
    EXPECT_EQ(cache.fromFile(path, QSize(32, 32)).pixelColor(0, 0).rgb(), QColor(Qt::green).rgb());
    EXPECT_EQ(cache.decodeCount(), 3);
}

TEST(ImageDecodeCacheTest, WhatIsNoBitmapGivesNoPicture)
{
    QTemporaryDir dir;
    ImageDecodeCache cache;
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                           "<rect width='10' height='10' fill='red'/></svg>";
    // ".SVG" is not the SVG ending, so the file is a bitmap, and SVG text is none.
    EXPECT_TRUE(cache.fromFile(write(dir, QStringLiteral("icon.SVG"), svg), QSize(24, 24)).isNull());
    EXPECT_TRUE(
        cache.fromFile(write(dir, QStringLiteral("junk.png"), "not a picture"), QSize(24, 24)).isNull());
    EXPECT_TRUE(cache.fromFile(dir.filePath(QStringLiteral("missing.png")), QSize(24, 24)).isNull());
    EXPECT_EQ(cache.usedBytes(), 0u);
}

TEST(ImageDecodeCacheTest, StaysWithinItsByteBudget)
{
    ImageDecodeCache cache(64 * 64 * 4 * 3); // room for three decoded 64 px pictures
    for (int i = 0; i < 10; ++i)
        cache.fromBytes(png(64, QColor(i, 0, 0)), QSize(64, 64));
    EXPECT_EQ(cache.decodeCount(), 10);
    EXPECT_LE(cache.peakBytes(), 64u * 64 * 4 * 3);
    // The most recent ones are still there, the oldest is gone.
    cache.fromBytes(png(64, QColor(9, 0, 0)), QSize(64, 64));
    EXPECT_EQ(cache.decodeCount(), 10);
    cache.fromBytes(png(64, QColor(0, 0, 0)), QSize(64, 64));
    EXPECT_EQ(cache.decodeCount(), 11);
}

TEST(ByteLruCacheTest, EvictsLeastRecentlyUsedAndRefusesOversizedEntries)
{
    ByteLruCache<int, int> cache(10);
    cache.put(1, 1, 4);
    cache.put(2, 2, 4);
    ASSERT_TRUE(cache.get(1)); // 2 is now the oldest
    cache.put(3, 3, 4);
    EXPECT_FALSE(cache.get(2));
    EXPECT_TRUE(cache.get(1));
    EXPECT_TRUE(cache.get(3));
    cache.put(4, 4, 11);
    EXPECT_FALSE(cache.get(4));
    EXPECT_EQ(cache.usedBytes(), 8u);
    cache.put(1, 10, 2); // replacing an entry counts its new size only
    EXPECT_EQ(cache.usedBytes(), 6u);
    EXPECT_EQ(cache.get(1), 10);
}

} // namespace
} // namespace quenzit
