#pragma once

#include <QString>

#include <optional>
#include <string>

namespace quenzit {

// Reads the first QR code of an image file. Decoding image files needs the GUI toolkit, so the
// implementation lives with the views; tests hand in their own.
class QrCodeReader {
public:
    virtual ~QrCodeReader() = default;

    // The text of the first QR code, or nothing when the file is no readable image or holds
    // no readable code.
    virtual std::optional<std::string> readFirstQrText(const QString& imagePath) = 0;
};

} // namespace quenzit
