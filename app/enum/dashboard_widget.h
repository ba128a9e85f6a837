#pragma once

#include <span>
#include <string_view>

#include "enum/enum_table.h"
#include "enum/support_platform.h"

namespace quenzit {

// A card of the dashboard.
QUENZIT_ENUM(DashboardWidget, outboundModeV2, outboundMode, trafficUsage, networkDetection, tunButton,
    vpnButton, systemProxyButton);

// The grid item a card value carries: the dashboard card component it shows and the number of
// grid columns it spans. Each value carries one constant item; items are compared by identity.
struct DashboardGridItem {
    std::string_view card;
    int columns;
};

const DashboardGridItem& dashboardGridItem(DashboardWidget widget);

// The platforms on which the card is offered.
std::span<const SupportPlatform> dashboardWidgetPlatforms(DashboardWidget widget);

// The first card, in declaration order, that carries the given item (by identity). The dashboard
// only hands in items obtained from dashboardGridItem, so a card is always found; a foreign item
// gives the first card.
DashboardWidget getDashboardWidget(const DashboardGridItem& item);

} // namespace quenzit
