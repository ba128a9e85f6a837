#pragma once

#include "common/view/dashboard_layout.h"

namespace quenzit {

// The design colour of the valid mark (the green accent) before it follows the theme.
inline constexpr Argb kValidMarkGreenAccent = 0xFF69F0AEu;

// The valid mark's colour: the green accent turned toward the theme's primary colour.
inline Argb validMarkArgb(Argb primary)
{
    return harmonizeColor(kValidMarkGreenAccent, primary);
}

} // namespace quenzit
