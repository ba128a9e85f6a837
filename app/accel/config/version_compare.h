#pragma once

#include <string_view>

namespace quenzit {

// Compares two dotted version texts by their first three numeric parts: 1 when `a` is newer, -1
// when older, 0 when equal. One leading lower-case "v" is ignored, missing parts count as 0, and
// so does a part that is not a plain decimal integer ("3-beta"). Parts past the third are ignored.
int compareVersions(std::string_view a, std::string_view b);

} // namespace quenzit
