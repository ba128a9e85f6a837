#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quenzit {

// Raised by the strict decoders below; the text says what was wrong.
class DecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes Base64 of the standard alphabet (RFC 4648). Any character outside the alphabet,
// white space included, or a misplaced padding raises DecodingError.
std::string decodeBase64Strict(std::string_view text);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Raises DecodingError unless the bytes are well-formed UTF-8.
void requireUtf8(std::string_view bytes);

} // namespace quenzit
