#pragma once

#include <string>
#include <string_view>

namespace quenzit {

// Lower case over the whole of Unicode, not ASCII only, so that search texts match names in any
// script the same way.
std::string lowerText(std::string_view text);

// Without leading and trailing white space (Unicode white space included).
std::string trimmedText(std::string_view text);

// A plain substring test; an empty needle is contained in every text.
inline bool containsText(std::string_view haystack, std::string_view needle)
{
    return haystack.find(needle) != std::string_view::npos;
}

} // namespace quenzit
