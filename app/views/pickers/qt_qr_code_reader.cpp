/*
 * Reads an image file through QImage, turns it into a tightly packed 8-bit grey buffer and passes
 * that to scanFirstQrText(), whose answer is returned as it is.
 */
#include "qt_qr_code_reader.h"

#include "common/pickers/qr_code_scanner.h"

#include <QImage>

#include <algorithm>

namespace quenzit {

std::optional<std::string> QtQrCodeReader::readFirstQrText(const QString& imagePath)
{
    const QImage loaded(imagePath);
    // A null image means the file could not be opened or decoded.
    if (loaded.isNull())
        return std::nullopt;
    const QImage grey = loaded.convertToFormat(QImage::Format_Grayscale8);
    GrayImage image;
    image.width = grey.width();
    image.height = grey.height();
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    // Rows of a QImage are padded to 4 bytes; the scanner takes them packed.
    for (int y = 0; y < image.height; ++y) {
        const uchar* row = grey.constScanLine(y);
        // Only the first width bytes of a row are copied: at width 5 a row takes 8 bytes, and its
        // 3 padding bytes would shift every later row.
        std::copy(
            row, row + image.width, image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
    }
    return scanFirstQrText(image);
}

} // namespace quenzit
