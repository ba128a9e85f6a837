#pragma once

#include "common/pickers/qr_code_reader.h"

namespace quenzit {

// Decodes the picked image with the GUI toolkit's image formats and scans it in grey.
class QtQrCodeReader final : public QrCodeReader {
public:
    std::optional<std::string> readFirstQrText(const QString& imagePath) override;
};

} // namespace quenzit
