#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quenzit {

// An integer as servers and users write it: decimal, or hexadecimal after "0x", with an optional
// sign and blanks around it. Anything else, or a decimal value beyond 64 bits, is no value;
// hexadecimal values use all 64 bits, as two's complement.
std::optional<std::int64_t> parseIntegerText(std::string_view text);

} // namespace quenzit
