/*
 * Ties each dashboard card to its grid item and to the platforms that offer it. Items live in one
 * constant table indexed by the enum value, and the way back from item to card compares addresses
 * in that table.
 */
#include "enum/dashboard_widget.h"

#include <array>

namespace quenzit {

namespace {

// The order must follow the declaration of DashboardWidget, since the position is the only link:
// vpnButton has index 5 and takes the sixth entry.
constexpr std::array<DashboardGridItem, enumCount<DashboardWidget>()> kGridItems {{
    {"OutboundModeV2", 8},
    {"OutboundMode", 4},
    {"TrafficUsage", 4},
    {"NetworkDetection", 4},
    {"TUNButton", 4},
    {"VpnButton", 4},
    {"SystemProxyButton", 4},
}};

using P = SupportPlatform;
constexpr std::array kEverywhere {P::Windows, P::MacOS, P::Linux, P::Android};
constexpr std::array kDesktop {P::Linux, P::MacOS, P::Windows};
constexpr std::array kAndroid {P::Android};

} // namespace

const DashboardGridItem& dashboardGridItem(DashboardWidget widget)
{
    return kGridItems.at(enumIndex(widget));
}

std::span<const SupportPlatform> dashboardWidgetPlatforms(DashboardWidget widget)
{
    switch (widget) {
    case DashboardWidget::outboundModeV2:
    case DashboardWidget::outboundMode:
    case DashboardWidget::trafficUsage:
    case DashboardWidget::networkDetection:
        return kEverywhere;
    case DashboardWidget::tunButton:
    case DashboardWidget::systemProxyButton:
        return kDesktop;
    case DashboardWidget::vpnButton:
        return kAndroid;
    }
    // Only a value outside the enumeration gets here, and it is offered on no platform.
    return {};
}

DashboardWidget getDashboardWidget(const DashboardGridItem& item)
{
    for (DashboardWidget widget : enumValues<DashboardWidget>()) {
        // A copy of an item has another address and does not match, so pass on the reference
        // itself.
        if (&dashboardGridItem(widget) == &item)
            return widget;
    }
    return DashboardWidget::outboundModeV2;
}

} // namespace quenzit
