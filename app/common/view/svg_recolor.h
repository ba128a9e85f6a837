#pragma once

#include <QString>

#include <cstdint>

namespace quenzit {

// The scheme colours that replace the four fixed colour texts of the empty-state drawings,
// as 0xAARRGGBB values.
struct SvgPalette {
    std::uint32_t secondaryContainer = 0;
    std::uint32_t primary = 0;
    std::uint32_t surface = 0;
    std::uint32_t outlineVariant = 0;
};

// The six lower-case RGB digits of a colour. Always six: a colour whose alpha is below 0x10 keeps
// its leading zero digits, so the SVG still reads the right colour.
QString svgHexForm(std::uint32_t argb);

// Replaces, in this order, every exact (case-sensitive) "#E8DEF8", "#6750A4", "#FDF7FF" and
// "#C4C7C5" by "#" and the hex form of secondaryContainer, primary, surface and outlineVariant.
QString recolorSvg(QString svg, const SvgPalette& palette);

} // namespace quenzit
