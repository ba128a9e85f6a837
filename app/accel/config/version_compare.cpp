/*
 * Reduces each version to three integers and lets the first differing position decide.
 */
#include "accel/config/version_compare.h"

#include "accel/config/decimal_text.h"

#include <array>
#include <cstdint>

namespace quenzit {

namespace {

std::array<std::int64_t, 3> leadingParts(std::string_view version)
{
    if (version.starts_with('v'))
        version.remove_prefix(1);
    // Starts at zeros, so "v1.2" stops after its second part and gives 1, 2, 0.
    std::array<std::int64_t, 3> parts {};
    for (auto& part : parts) {
        const auto dot = version.find('.');
        part = parseDecimalInteger(version.substr(0, dot)).value_or(0);
        if (dot == std::string_view::npos)
            break;
        version.remove_prefix(dot + 1);
    }
    return parts;
}

} // namespace

int compareVersions(std::string_view a, std::string_view b)
{
    const auto left = leadingParts(a);
    const auto right = leadingParts(b);
    // Parts compare as numbers: for "1.10.0" and "1.9.5", 10 against 9 gives 1, where text order
    // would say the opposite.
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] != right[i])
            return left[i] > right[i] ? 1 : -1;
    }
    return 0;
}

} // namespace quenzit
