/*
 * Maps a card's type and its selected, invalid and active flags to roles with an alpha, leaving
 * the actual colours to the scheme.
 */
#include "common/view/card_style.h"

namespace quenzit {

namespace {
// Each step is its percentage of 255, rounded: 0.38 * 255 = 96.9 gives 97.
constexpr int kOpacity80 = 204;
constexpr int kOpacity60 = 153;
constexpr int kOpacity38 = 97;
constexpr int kOpacity30 = 77;
constexpr int kFull = 255;

CardColor borderOf(CommonCardType type, bool selected, bool invalid, bool active)
{
    using R = CardColorRole;
    // The caller asks for a filled card's border only when the card is invalid, so the error role
    // needs no further test.
    if (type == CommonCardType::filled)
        return {R::error, kFull};
    if (invalid) {
        if (active)
            return {R::error, selected ? kOpacity80 : kOpacity38};
        return {R::error, selected ? kOpacity60 : kOpacity30};
    }
    if (active)
        return {R::primary, selected ? kOpacity80 : kOpacity60};
    return selected ? CardColor {R::primary, kFull} : CardColor {R::surfaceContainerHighest, kFull};
}
} // namespace

CardStyle cardStyle(CommonCardType type, bool selected, bool invalid, bool active)
{
    using R = CardColorRole;
    CardStyle style;
    const bool filled = type == CommonCardType::filled;
    if (filled)
        style.background
            = selected ? CardColor {R::secondaryContainer, kOpacity80} : CardColor {R::surfaceContainerHigh};
    else
        style.background = selected ? CardColor {R::secondaryContainer} : CardColor {R::surfaceContainerLow};
    // Invalid wins over selected for text and icon, while the background still follows the
    // selection.
    style.foreground = invalid ? CardColor {R::error}
        : selected             ? CardColor {R::onSecondaryContainer}
                               : CardColor {R::onSurfaceVariant};
    style.icon = invalid ? CardColor {R::error} : CardColor {R::primary};
    // A filled card shows an outline only to mark an error.
    style.hasBorder = !filled || invalid;
    // Without a border the field keeps its default, so equal borderless cards compare equal.
    if (style.hasBorder)
        style.border = borderOf(type, selected, invalid, active);
    return style;
}

} // namespace quenzit
