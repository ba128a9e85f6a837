#pragma once

// Choices of the theme section of the settings record.

#include "enum/enum_table.h"

namespace quenzit {

QUENZIT_ENUM(ThemeMode, system, light, dark);
QUENZIT_ENUM(SchemeVariant, tonalSpot, fidelity, monochrome, neutral, vibrant, expressive, content, rainbow,
    fruitSalad);

} // namespace quenzit
