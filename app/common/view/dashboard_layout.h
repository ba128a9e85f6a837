#pragma once

#include "common/text/color_utils.h"
#include "enum/dashboard_widget.h"
#include "enum/support_platform.h"

#include <string>
#include <vector>

namespace quenzit {

// Grid columns of the dashboard for a content width: four per started 280 pixels, at least 8.
int dashboardColumns(double contentWidth);
// Both grid spacings of the dashboard under the text scale.
double dashboardSpacing(double textScaleFactor);

// The cards shown: the stored ones in stored order, dropping those the platform does not offer.
std::vector<DashboardWidget> shownDashboardWidgets(
    const std::vector<DashboardWidget>& stored, SupportPlatform platform = currentPlatform());
// The cards the add sheet offers: every card of the platform not shown, in declaration order.
std::vector<DashboardWidget> addableDashboardWidgets(
    const std::vector<DashboardWidget>& shown, SupportPlatform platform = currentPlatform());

// The flag of a country code: two letters A-Z (any case) become the two regional indicator
// symbols; anything else is returned unchanged, never turned into
// arbitrary code points.
std::u32string countryCodeToEmoji(std::u32string code);

// The traffic card shows its legend only when the room beside the chart is at least 24 wider than
// the wider of its two words.
bool trafficLegendFits(double available, double uploadWordWidth, double downloadWordWidth);

// The green of the kernel's connected chip before it is harmonised.
inline constexpr Argb kConnectedGreen = 0xFF4CAF50u;
// The design colour's hue turned toward the source colour's by half their distance, at most 15
// degrees, keeping its chroma and tone.
Argb harmonizeColor(Argb design, Argb source);

} // namespace quenzit
