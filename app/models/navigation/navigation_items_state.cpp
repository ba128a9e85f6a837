/*
 * Chooses one navigation mode from the view width and copies the entries that carry it into a new
 * state, keeping their order and leaving this state unchanged.
 */
#include "models/navigation/navigation_items_state.h"

#include "common/view/view_rules.h"

namespace quenzit {

NavigationItemsState NavigationItemsState::forViewWidth(double viewWidth) const
{
    const NavigationItemMode mode
        = isMobileViewWidth(viewWidth) ? NavigationItemMode::mobile : NavigationItemMode::desktop;
    NavigationItemsState state;
    for (const NavigationItem& item : value) {
        if (item.hasMode(mode))
            state.value.push_back(item);
    }
    return state;
}

} // namespace quenzit
