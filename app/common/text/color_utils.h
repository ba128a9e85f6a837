#pragma once

#include <cstdint>

namespace quenzit {

// Colours as 0xAARRGGBB, the form QML's color type and QColor::rgba() share; the core does not
// link the GUI module.
using Argb = std::uint32_t;

// The 8-bit channel at `shift` (24 alpha, 16 red, 8 green, 0 blue).
constexpr int channelOf(Argb color, int shift)
{
    return static_cast<int>((color >> shift) & 0xFF);
}
constexpr int alphaOf(Argb color)
{
    return static_cast<int>(color >> 24);
}
constexpr Argb withAlpha(Argb color, int alpha)
{
    return (color & 0x00FFFFFFu) | (static_cast<Argb>(alpha & 0xFF) << 24);
}

// The opacity steps of the design: the colour with its alpha replaced.
constexpr Argb opacity0(Argb color)
{
    return withAlpha(color, 0);
}
constexpr Argb opacity10(Argb color)
{
    return withAlpha(color, 15);
}
constexpr Argb opacity15(Argb color)
{
    return withAlpha(color, 38);
}
constexpr Argb opacity30(Argb color)
{
    return withAlpha(color, 77);
}
constexpr Argb opacity38(Argb color)
{
    return withAlpha(color, 97);
}
constexpr Argb opacity50(Argb color)
{
    return withAlpha(color, 128);
}
constexpr Argb opacity60(Argb color)
{
    return withAlpha(color, 153);
}
constexpr Argb opacity80(Argb color)
{
    return withAlpha(color, 204);
}

// HSL lightness lowered by 0.05 (not below 0); alpha kept.
Argb darken(Argb color);
// Blended by `fraction` toward black, or toward white on a dark theme (every channel, alpha
// included, moved linearly and truncated).
Argb blendDarken(Argb color, double fraction, bool darkTheme);

} // namespace quenzit
