/*
 * Builds the colour set for one brightness: each entry picks its dark or light value, and the
 * shadows are then derived from the text colour through accelWithAlpha, so the text colour has to
 * be set first.
 */
#include "accel/theme/app_palette.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

Argb accelWithAlpha(Argb color, double alpha)
{
    // Keeps the scaled value within 0 to 255, so the shift by 24 fills exactly the top byte.
    const double clamped = std::clamp(alpha, 0.0, 1.0);
    const auto a = static_cast<Argb>(std::lround(clamped * 255));
    // Replaces the colour's old alpha instead of multiplying it. For example, 0.28 gives 71.4,
    // rounded to 71 or 0x47, and 0xFFE8EAED becomes 0x47E8EAED.
    return (a << 24) | (color & 0x00FFFFFFu);
}

AppPalette AppPalette::of(Brightness brightness)
{
    const bool dark = brightness == Brightness::dark;
    AppPalette p;
    p.pageBg = dark ? 0xFF0F1115 : 0xFFF8F9FA;
    p.surface = dark ? 0xFF181B20 : 0xFFFFFFFF;
    p.surfaceLow = dark ? 0xFF20242B : 0xFFF9FAFB;
    p.textPrimary = dark ? 0xFFE8EAED : 0xFF1A1C1E;
    p.primaryAction = p.textPrimary;
    p.textSecondary = dark ? 0xFFA8B0BC : 0xFF99A1AF;
    p.textTertiary = dark ? 0xFF747D8C : 0xFFD1D5DC;
    p.featureText = dark ? 0xFFC2C8D2 : 0xFF4A5565;
    p.border = dark ? 0xFF303640 : 0xFFF3F4F6;
    p.mutedText = dark ? 0xFFA8B0BC : 0xFF5D6675;
    // Flips against primaryAction, which is light in the dark mode and dark in the light one.
    p.onPrimaryAction = dark ? 0xFF101113 : 0xFFFFFFFF;
    // Shadows are cast in the text colour, so in the dark mode they read as a soft glow.
    const Argb ink = p.textPrimary;
    p.cardShadow = dark ? std::array {AccelShadow {accelWithAlpha(ink, 0.28), 10, 0, 1},
                       AccelShadow {accelWithAlpha(ink, 0.18), 6, 0, 1}}
                        : std::array {AccelShadow {accelWithAlpha(ink, 0.1), 3, 0, 1},
                            AccelShadow {accelWithAlpha(ink, 0.1), 2, 0, 1}};
    p.selectedShadow = {AccelShadow {accelWithAlpha(ink, dark ? 0.38 : 0.2), 6, 0, 2},
        AccelShadow {accelWithAlpha(ink, dark ? 0.22 : 0.1), 3, 0, 1}};
    // The alpha is the same in both modes; only the ink differs.
    p.navItemShadow = AccelShadow {accelWithAlpha(ink, 0.1), 6, 0, 2};
    return p;
}

Argb AppPalette::greenBg(double alpha)
{
    return accelWithAlpha(0xFF22C55E, alpha);
}

} // namespace quenzit
