#pragma once

#include <string>
#include <string_view>

namespace quenzit::helper {

// Returns the bytes as UTF-8, replacing each ill-formed sequence by U+FFFD (one replacement per
// maximal ill-formed subpart), so a stray byte never costs the rest of the line.
std::string decodeUtf8Lossy(std::string_view bytes);

} // namespace quenzit::helper
