#pragma once

#include "enum/enum_table.h"
#include "enum/runtime_enums.h"

namespace quenzit {

// The colour-scheme roles a card paints with.
QUENZIT_ENUM(CardColorRole, secondaryContainer, surfaceContainerHigh, surfaceContainerLow,
    surfaceContainerHighest, onSecondaryContainer, onSurfaceVariant, primary, error);

// A role at one of the theme's alpha steps; alpha 255 keeps the role as it is.
struct CardColor {
    CardColorRole role = CardColorRole::primary;
    int alpha = 255;

    bool operator==(const CardColor&) const = default;
};

struct CardStyle {
    CardColor background;
    CardColor foreground;
    CardColor icon;
    bool hasBorder = false;
    CardColor border; // meaningful only with hasBorder

    bool operator==(const CardStyle&) const = default;
};

// The colours of a card. `active` means hovered, focused or pressed; a card without a tap
// action is never active.
CardStyle cardStyle(CommonCardType type, bool selected, bool invalid, bool active);

} // namespace quenzit
