#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quenzit {

// Parses a whole text as a decimal integer with an optional sign; none for anything else
// (blanks, fractions, hexadecimal, an empty text or a value outside 64 bits).
std::optional<std::int64_t> parseDecimalInteger(std::string_view text);

} // namespace quenzit
