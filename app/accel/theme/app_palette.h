#pragma once

#include "common/text/color_utils.h"
#include "models/screens/system_ui_overlay_style.h"

#include <array>

namespace quenzit {

// One drop shadow of the account screens: colour with its alpha, blur radius and offset.
struct AccelShadow {
    Argb color = 0;
    double blur = 0;
    double dx = 0;
    double dy = 0;

    bool operator==(const AccelShadow&) const = default;
};

// The palette of every account screen for one brightness. Colours are 0xAARRGGBB.
struct AppPalette {
    Argb pageBg = 0;
    Argb surface = 0;
    Argb surfaceLow = 0;
    Argb textPrimary = 0;
    Argb primaryAction = 0;
    Argb textSecondary = 0;
    Argb textTertiary = 0;
    Argb featureText = 0;
    Argb border = 0;
    // Quiet text and control outlines that must still be read: at least 4.5:1 on the page and
    // its surfaces (textSecondary and border are decoration-light in the light mode).
    Argb mutedText = 0;
    Argb onPrimaryAction = 0;
    std::array<AccelShadow, 2> cardShadow {};
    std::array<AccelShadow, 2> selectedShadow {};
    // The one shadow of the selected side-bar row.
    AccelShadow navItemShadow {};

    bool operator==(const AppPalette&) const = default;

    static AppPalette of(Brightness brightness);
    // The green wash of success marks, the same in both modes.
    static Argb greenBg(double alpha = 0.1);
};

// `color` with its alpha replaced (0 to 1, rounded to the nearest step of 255).
Argb accelWithAlpha(Argb color, double alpha);

} // namespace quenzit
