#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// An 8-bit grey image, one byte per pixel, rows top to bottom without padding.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool valid() const
    {
        return width > 0 && height > 0
            && pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
};

// The text of the first QR code found in the image (other barcode kinds are not looked for), or
// nothing when there is none, it cannot be read, or the image is not valid.
std::optional<std::string> scanFirstQrText(const GrayImage& image);

} // namespace quenzit
