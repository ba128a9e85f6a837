/*
 * Decodes Base64 and checks UTF-8, rejecting forms that lenient decoders let through. Base64
 * characters pass through a compile-time table into a bit buffer, while UTF-8 is walked one
 * character at a time. Decoded Base64 is raw bytes, so a caller that needs text has to check it
 * separately with requireUtf8.
 */
#include "common/text/strict_decoding.h"

#include <array>
#include <cstdint>

namespace quenzit {

namespace {

constexpr std::array<std::int8_t, 256> base64Values()
{
    std::array<std::int8_t, 256> values {};
    // -1 marks a character outside the alphabet. That includes "=", which is how padding in the
    // middle of the data gets rejected.
    values.fill(-1);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}

constexpr auto kBase64Values = base64Values();

} // namespace

std::string decodeBase64Strict(std::string_view text)
{
    if (text.size() % 4 != 0)
        throw DecodingError(
            "invalid Base64: length " + std::to_string(text.size()) + " is not a multiple of 4");
    std::size_t padding = 0;
    // At most two are counted, so "A===" leaves one "=" among the data, where the table lookup
    // raises the error.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;

    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    const std::size_t dataLength = text.size() - padding;
    for (std::size_t i = 0; i < dataLength; ++i) {
        const std::int8_t value = kBase64Values[static_cast<unsigned char>(text[i])];
        if (value < 0)
            throw DecodingError("invalid Base64: unexpected character at offset " + std::to_string(i));
        // Older bits fall off the top of the unsigned buffer harmlessly, as only the lowest `bits`
        // bits are still pending.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // For "TWE=", T and W (19, 22) make 1238, and dropping the 4 pending bits gives 77,
            // "M". E then completes "a" and leaves two zero bits; "TWF=" would leave 01 and be
            // refused.
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // The bits left over by a padded group must be zero, or two texts would decode alike.
    if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0)
        throw DecodingError("invalid Base64: non-zero bits before the padding");
    return bytes;
}

bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        std::uint32_t codePoint = 0;
        // 0xC0 and 0xC1 could only begin overlong forms, so they are excluded here and the later
        // overlong test covers just three and four bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // Checked before the loop, which would otherwise read past the end of a truncated
        // character.
        if (i + static_cast<std::size_t>(length) > bytes.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC grows from 0x2 through 0x82 to
            // 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (overlong || surrogate || codePoint > 0x10FFFF)
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

void requireUtf8(std::string_view bytes)
{
    if (!isValidUtf8(bytes))
        throw DecodingError("invalid UTF-8");
}

} // namespace quenzit
