/*
 * Derives new colours from packed ARGB values, keeping nothing between calls. The darkening path
 * converts to hue, saturation and lightness and back, while the blending path mixes the four
 * channels directly. Both end in argb, which clamps and packs the result.
 */
#include "common/text/color_utils.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

namespace {

Argb argb(int a, int r, int g, int b)
{
    // Clamping comes before the shifts, or a value such as 300 or -1 would spill into the
    // neighbouring channel's bits.
    auto clamp = [](int v) { return static_cast<Argb>(std::clamp(v, 0, 255)); };
    return (clamp(a) << 24) | (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

} // namespace

Argb darken(Argb color)
{
    const double r = channelOf(color, 16) / 255.0;
    const double g = channelOf(color, 8) / 255.0;
    const double b = channelOf(color, 0) / 255.0;
    const double maxC = std::max({r, g, b});
    const double minC = std::min({r, g, b});
    const double delta = maxC - minC;

    double hue = 0;
    if (delta > 0) {
        // The largest channel picks the hue sector. std::fmod keeps the sign, so a red with more
        // blue than green comes out negative: red 1, green 0, blue 0.5 gives -30, which the wrap
        // below turns into 330.
        if (maxC == r)
            hue = 60 * std::fmod((g - b) / delta, 6);
        else if (maxC == g)
            hue = 60 * ((b - r) / delta + 2);
        else
            hue = 60 * ((r - g) / delta + 4);
    }
    if (hue < 0)
        hue += 360;
    const double lightness = (maxC + minC) / 2;
    // At lightness 0 or 1 the divisor is zero, so black and white take saturation 0 instead of
    // dividing.
    const double saturation
        = (lightness == 0 || lightness == 1) ? 0 : delta / (1 - std::abs(2 * lightness - 1));

    const double newLightness = std::clamp(lightness - 0.05, 0.0, 1.0);
    const double chroma = (1 - std::abs(2 * newLightness - 1)) * saturation;
    const double secondary = chroma * (1 - std::abs(std::fmod(hue / 60, 2) - 1));
    // The offset added to every channel to restore the lightness. Grey 128 has no chroma, so each
    // channel is 128/255 - 0.05, which scales back to 115.
    const double match = newLightness - chroma / 2;
    double red = 0, green = 0, blue = 0;
    if (hue < 60) {
        red = chroma, green = secondary;
    } else if (hue < 120) {
        red = secondary, green = chroma;
    } else if (hue < 180) {
        green = chroma, blue = secondary;
    } else if (hue < 240) {
        green = secondary, blue = chroma;
    } else if (hue < 300) {
        red = secondary, blue = chroma;
    } else {
        red = chroma, blue = secondary;
    }
    auto to255 = [match](double v) { return static_cast<int>(std::lround((v + match) * 255)); };
    return argb(alphaOf(color), to255(red), to255(green), to255(blue));
}

Argb blendDarken(Argb color, double fraction, bool darkTheme)
{
    // Both targets have alpha 255, so blending also makes a translucent colour more opaque: alpha
    // 0 at fraction 0.5 becomes 127.
    const Argb target = darkTheme ? 0xFFFFFFFFu : 0xFF000000u;
    auto lerp = [&](int shift) {
        const double from = channelOf(color, shift);
        const double to = channelOf(target, shift);
        return static_cast<int>(from + (to - from) * fraction);
    };
    return argb(lerp(24), lerp(16), lerp(8), lerp(0));
}

} // namespace quenzit
