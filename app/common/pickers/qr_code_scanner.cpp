/*
 * Looks for a QR code in raw grey pixels with ZXing and returns the first valid result's text.
 */
#include "common/pickers/qr_code_scanner.h"

// Must stand before the ZXing include, whose headers read it: it makes text() return a UTF-8
// std::string.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace quenzit {

std::optional<std::string> scanFirstQrText(const GrayImage& image)
{
    if (!image.valid())
        return std::nullopt;
    // The view borrows the pixels without copying them. The size check in valid() guarantees that
    // width times height bytes are there to read.
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (result.isValid())
            return result.text();
    }
    return std::nullopt;
}

} // namespace quenzit
