/*
 * Derives layout, navigation, theme and hotkey values from other providers and stores no settings
 * of its own. Many providers here watch their inputs through `select`, so that only the parts they
 * use can make them run again. They also feed one another: the view width shapes both the content
 * width and the navigation entries, the content width goes into the dashboard state, and the
 * IP-check trigger looks in that state for its card. Colour schemes are generated per brightness
 * from the seed that `schemeSeed` picks.
 */
#include "providers/derived_holders.h"

#include "models/navigation/accel_navigation.h"
#include "providers/layout_holders.h"
#include "providers/network_holders.h"
#include "providers/platform_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"

#include <algorithm>

namespace quenzit {

namespace {

constexpr double kOverlayTopOffset = 96;

} // namespace

Argb schemeSeed(std::optional<std::int64_t> primaryColor, const std::optional<CorePalette>& palette,
    Argb accentColor, Brightness brightness)
{
    if (primaryColor) {
        // Keeps the low 32 bits, so 0x1FF112233 becomes 0xFF112233. The test above asks whether a
        // colour is set, not whether it is nonzero: a stored 0 is a choice too.
        return static_cast<Argb>(*primaryColor & 0xFFFFFFFF);
    }
    if (palette) {
        return palette->primaryColor(brightness == Brightness::dark);
    }
    return accentColor;
}

const Provider<double> contentWidthProvider {"contentWidthProvider", Lifetime::autoDispose,
    [](Ref& ref) { return ref.watch(viewWidthProvider) - ref.watch(sideWidthProvider); }};

const Provider<double> overlayTopOffsetProvider {
    "overlayTopOffsetProvider", Lifetime::autoDispose, [](Ref& ref) {
        ref.watch(isMobileViewProvider);
        ref.watch(versionProvider);
        ref.watch(viewSizeProvider);
        return kOverlayTopOffset;
    }};

// Watches nothing, so the full list is fetched once per life of the provider; filtering by width
// or mode is left to the providers that watch this one.
const Provider<NavigationItemsState> navigationItemsStateProvider {"navigationItemsStateProvider",
    Lifetime::autoDispose, [](Ref&) { return NavigationItemsState {AccelNavigation::getItems()}; }};

const Provider<NavigationItemsState> currentNavigationItemsStateProvider {
    "currentNavigationItemsStateProvider", Lifetime::autoDispose, [](Ref& ref) {
        const double width = ref.watch(viewWidthProvider);
        return ref.watch(navigationItemsStateProvider).forViewWidth(width);
    }};

const Provider<NavigationState> navigationStateProvider {
    "navigationStateProvider", Lifetime::autoDispose, [](Ref& ref) {
        NavigationState state;
        state.pageLabel = ref.watch(currentPageLabelProvider);
        state.navigationItems = ref.watch(currentNavigationItemsStateProvider).value;
        state.viewMode = ref.watch(viewModeProvider);
        state.locale = ref.watch(appSettingProvider).locale;
        return state;
    }};

const Provider<MoreToolsSelectorState> moreToolsSelectorStateProvider {
    "moreToolsSelectorStateProvider", Lifetime::autoDispose, [](Ref& ref) {
        const ViewMode viewMode = ref.watch(viewModeProvider);
        // The filter runs inside the selector, so what gets compared is the marked entries alone,
        // and a change among the others does not rebuild the state.
        const std::vector<NavigationItem> marked
            = ref.watch(select(navigationItemsStateProvider, [](const NavigationItemsState& all) {
                  std::vector<NavigationItem> items;
                  std::copy_if(all.value.begin(), all.value.end(), std::back_inserter(items),
                      [](const NavigationItem& item) { return item.hasMode(NavigationItemMode::more); });
                  return items;
              }));
        return MoreToolsSelectorState::from(marked, viewMode);
    }};

const Provider<DashboardState> dashboardStateProvider {
    "dashboardStateProvider", Lifetime::autoDispose, [](Ref& ref) {
        DashboardState state;
        state.dashboardWidgets = ref.watch(
            select(appSettingProvider, [](const AppSettingProps& props) { return props.dashboardWidgets; }));
        state.contentWidth = ref.watch(contentWidthProvider);
        return state;
    }};

const Provider<VM3<bool, int, bool>> checkIpProvider {
    "checkIpProvider", Lifetime::autoDispose, [](Ref& ref) {
        const bool init = ref.watch(initProvider);
        const int count = ref.watch(checkIpNumProvider);
        // Selects whether the card is present rather than the list of cards. Resizing the window
        // changes the dashboard state through its content width, and reordering cards changes it
        // too, but neither alters this answer, so neither sets off the trigger.
        const bool card = ref.watch(select(dashboardStateProvider, [](const DashboardState& s) {
            const auto& widgets = s.dashboardWidgets;
            return std::find(widgets.begin(), widgets.end(), DashboardWidget::networkDetection)
                != widgets.end();
        }));
        return VM3<bool, int, bool> {init, count, card};
    }};

const Provider<Brightness> currentBrightnessProvider {
    "currentBrightnessProvider", Lifetime::autoDispose, [](Ref& ref) {
        const ThemeMode mode = ref.watch(
            select(themeSettingProvider, [](const ThemeProps& props) { return props.themeMode; }));
        const Brightness platform = ref.watch(systemBrightnessProvider);
        // Light and dark return without regard to the platform; system leaves the switch and takes
        // the platform's value. That value is watched before the switch, so the provider follows
        // the platform from its first run in whichever mode.
        switch (mode) {
        case ThemeMode::light:
            return Brightness::light;
        case ThemeMode::dark:
            return Brightness::dark;
        case ThemeMode::system:
            break;
        }
        return platform;
    }};

const ProviderFamily<ColorScheme, Brightness> genColorSchemeProvider {
    "genColorSchemeProvider", Lifetime::autoDispose, [](Ref& ref, const Brightness& brightness) {
        // Groups the two theme settings a scheme depends on. Its equality lets the selector
        // compare them together, so changing the theme mode, for one, does not generate the scheme
        // anew.
        struct Choice {
            std::optional<std::int64_t> primaryColor;
            SchemeVariant variant;
            bool operator==(const Choice&) const = default;
        };
        const Choice choice = ref.watch(select(themeSettingProvider, [](const ThemeProps& props) {
            return Choice {props.primaryColor, props.schemeVariant};
        }));
        // Read, not watched: the platform's colours are taken as they are when the scheme is
        // generated, and a change of them alone does not run this again.
        const PlatformColors platform = ref.read(platformColorsProvider);
        const Argb seed
            = schemeSeed(choice.primaryColor, platform.corePalette, platform.accentColor, brightness);
        return generateColorScheme(seed, brightness == Brightness::dark, choice.variant);
    }};

const ProviderFamily<HotKeyAction, HotAction> getHotKeyActionProvider {
    "getHotKeyActionProvider", Lifetime::autoDispose, [](Ref& ref, const HotAction& action) {
        // The selector returns a copy of one binding, so a listener does not depend on the list's
        // lifetime and hears nothing when another action is rebound. If an action is stored twice,
        // the first entry counts.
        return ref.watch(
            select(hotKeyActionsProvider, [action](const Shared<std::vector<HotKeyAction>>& list) {
                const auto found = std::find_if(list->begin(), list->end(),
                    [action](const HotKeyAction& each) { return each.action == action; });
                return found != list->end() ? *found : HotKeyAction {action, std::nullopt, {}};
            }));
    }};

} // namespace quenzit
