/*
 * Checks that a QR code's text is read back from image files, and that files without a code give
 * none. A generated grey code is saved as PNG and BMP in a temporary folder and the text read is
 * compared with the text put in. A blank picture, plain text under a picture's name and a missing
 * path must each give std::nullopt.
 */
#include "qt_qr_code_reader.h"

#include "qr_fixture.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

// Writes the grey fixture as a real image file of the given format, with an odd width so that
// the image rows carry padding.
QString writeImage(const QTemporaryDir& dir, const GrayImage& grey, const char* format)
{
    QImage image(grey.width + 3, grey.height, QImage::Format_RGB32);
    // A new QImage has undefined pixels and the loop writes from x + 3 on, so the three leftmost
    // columns get their white only here.
    image.fill(Qt::white);
    for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
            const int v = grey.pixels[static_cast<std::size_t>(y * grey.width + x)];
            image.setPixel(x + 3, y, qRgb(v, v, v));
        }
    }
    const QString path = dir.filePath(QStringLiteral("code.") + QString::fromLatin1(format).toLower());
    EXPECT_TRUE(image.save(path, format));
    return path;
}

TEST(QtQrCodeReaderTest, ReadsTheCodeOfAnImageFile)
{
    QTemporaryDir dir;
    QtQrCodeReader reader;
    for (const char* format : {"PNG", "BMP"}) {
        const QString path = writeImage(dir, testkit::qrImage("https://example.com/sub", 121), format);
        EXPECT_EQ(reader.readFirstQrText(path), "https://example.com/sub") << format;
    }
}

TEST(QtQrCodeReaderTest, NothingForFilesWithoutACode)
{
    QTemporaryDir dir;
    QtQrCodeReader reader;
    QImage blank(50, 50, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(dir.filePath("blank.png")));
    EXPECT_EQ(reader.readFirstQrText(dir.filePath("blank.png")), std::nullopt);

    QFile notImage(dir.filePath("text.png"));
    ASSERT_TRUE(notImage.open(QIODevice::WriteOnly));
    notImage.write("not an image");
    // Closing flushes the buffered text; until then the reader could meet an empty file.
    notImage.close();
    EXPECT_EQ(reader.readFirstQrText(dir.filePath("text.png")), std::nullopt);
    EXPECT_EQ(reader.readFirstQrText(dir.filePath("missing.png")), std::nullopt);
}

} // namespace
} // namespace quenzit
