/*
 * Prints a view size with one decimal per side.
 */
#include "models/runtime/view_size.h"

#include <cstdio>

namespace quenzit {

std::string toString(const ViewSize& size)
{
    char text[64];
    // A longer text is cut to 63 characters and still terminated, so huge values stay within the
    // buffer.
    std::snprintf(text, sizeof text, "Size(%.1f, %.1f)", size.width, size.height);
    return text;
}

} // namespace quenzit
