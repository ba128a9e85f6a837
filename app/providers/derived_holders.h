#pragma once

// What the shell and its screens lay themselves out and theme themselves by, derived from the
// runtime state and the settings: content width, overlay offset, navigation, the tools page's
// extra entries, the dashboard, the IP-check trigger, brightness, colour schemes and hotkeys.

#include "common/color/color_scheme.h"
#include "models/config/hot_key_action.h"
#include "models/navigation/more_tools_selector_state.h"
#include "models/navigation/navigation_items_state.h"
#include "models/navigation/navigation_state.h"
#include "models/record/value_tuple.h"
#include "models/screens/dashboard_state.h"
#include "models/screens/system_ui_overlay_style.h"
#include "state/state.h"

#include <vector>

namespace quenzit {

// The seed of the app's colour scheme: the chosen primary colour, else the primary of the
// platform palette's scheme, else the platform's accent colour.
Argb schemeSeed(std::optional<std::int64_t> primaryColor, const std::optional<CorePalette>& palette,
    Argb accentColor, Brightness brightness);

// The view width minus the side navigation's; no lower bound.
extern const Provider<double> contentWidthProvider;
// Top offset of status overlays: the same on every window of this platform.
extern const Provider<double> overlayTopOffsetProvider;
extern const Provider<NavigationItemsState> navigationItemsStateProvider;
// The entries of the navigation for the present width: desktop above 600 (or no number), mobile
// otherwise.
extern const Provider<NavigationItemsState> currentNavigationItemsStateProvider;
extern const Provider<NavigationState> navigationStateProvider;
extern const Provider<MoreToolsSelectorState> moreToolsSelectorStateProvider;
extern const Provider<DashboardState> dashboardStateProvider;
// (initialised, IP-check counter, network-detection card shown); every new count is a new value.
extern const Provider<VM3<bool, int, bool>> checkIpProvider;
// The brightness of the theme in use: the platform's when the theme follows the system.
extern const Provider<Brightness> currentBrightnessProvider;
extern const ProviderFamily<ColorScheme, Brightness> genColorSchemeProvider;
// The stored binding of an action, else one with no key and no modifiers.
extern const ProviderFamily<HotKeyAction, HotAction> getHotKeyActionProvider;

} // namespace quenzit
