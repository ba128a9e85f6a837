#pragma once

#include "common/color/hct.h"
#include "enum/enum_table.h"
#include "enum/theme_enums.h"

#include <array>
#include <string>

namespace quenzit {

// The roles of a Material 3 colour scheme, by the names views read them under.
QUENZIT_ENUM(ColorRole, primary, onPrimary, primaryContainer, onPrimaryContainer, primaryFixed,
    primaryFixedDim, onPrimaryFixed, onPrimaryFixedVariant, secondary, onSecondary, secondaryContainer,
    onSecondaryContainer, secondaryFixed, secondaryFixedDim, onSecondaryFixed, onSecondaryFixedVariant,
    tertiary, onTertiary, tertiaryContainer, onTertiaryContainer, tertiaryFixed, tertiaryFixedDim,
    onTertiaryFixed, onTertiaryFixedVariant, error, onError, errorContainer, onErrorContainer, surface,
    onSurface, surfaceDim, surfaceBright, surfaceContainerLowest, surfaceContainerLow, surfaceContainer,
    surfaceContainerHigh, surfaceContainerHighest, onSurfaceVariant, outline, outlineVariant, shadow, scrim,
    inverseSurface, onInverseSurface, inversePrimary, surfaceTint);

// A full light or dark scheme: one opaque colour per role.
struct ColorScheme {
    bool dark = false;
    std::array<Argb, enumCount<ColorRole>()> colors {};

    Argb color(ColorRole role) const { return colors[enumIndex(role)]; }
    bool operator==(const ColorScheme&) const = default;
};

// The platform's own palettes, where it offers them; their primary at the scheme's tone seeds
// the app's scheme.
struct CorePalette {
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;

    // The primary colour of the scheme the palettes give: tone 40 light, 80 dark.
    Argb primaryColor(bool dark) const { return primary.tone(dark ? 80.0 : 40.0); }
    bool operator==(const CorePalette&) const = default;
};

// The scheme of a seed colour, at standard contrast: every text role keeps at least 4.5:1
// against the role it is drawn on.
ColorScheme generateColorScheme(Argb seed, bool dark, SchemeVariant variant);

// With `pureBlack`, a dark scheme's surface becomes black and its surface container is
// darkened, for screens that switch pixels off; otherwise the scheme as it is.
ColorScheme toPureBlack(ColorScheme scheme, bool pureBlack);

// "#AARRGGBB", the form QML reads as a colour.
std::string colorText(Argb color);

} // namespace quenzit
