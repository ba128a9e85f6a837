/*
 * Encodes text as a QR code with ZXing and copies the resulting bit matrix, row by row, into a
 * gray image where set modules are 0 and clear ones 255.
 */
#include "qr_fixture.h"

#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace quenzit::testkit {

GrayImage qrImage(const std::string& text, int size)
{
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(4);
    const ZXing::BitMatrix matrix = writer.encode(text, size, size);
    GrayImage image;
    // ZXing returns a larger matrix than asked for when the code does not fit in size, so the
    // dimensions come from the matrix.
    image.width = matrix.width();
    image.height = matrix.height();
    image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            image.pixels.push_back(matrix.get(x, y) ? 0 : 255);
    }
    return image;
}

} // namespace quenzit::testkit
