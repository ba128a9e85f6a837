/*
 * Layout and colour rules of the dashboard, written as functions of their arguments so that they
 * hold no state: grid size, card lists, country flags, hue matching and the legend's room.
 */
#include "common/view/dashboard_layout.h"

#include "common/color/hct.h"
#include "common/view/text_scale.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

int dashboardColumns(double contentWidth)
{
    // Written as a negation so that NaN also gets the minimum.
    if (!(contentWidth > 0))
        return 8;
    // A width of 560 is two steps and gives 8 columns; 561 starts a third and gives 12. The cap
    // keeps the conversion to int in range for huge or infinite widths.
    const double steps = std::ceil(contentWidth / 280.0);
    return std::max(8, 4 * static_cast<int>(std::min(steps, 1.0e6)));
}

double dashboardSpacing(double textScaleFactor)
{
    return mAp(14, textScaleFactor);
}

namespace {

bool dashboardOffersOn(DashboardWidget widget, SupportPlatform platform)
{
    const auto platforms = dashboardWidgetPlatforms(widget);
    return std::find(platforms.begin(), platforms.end(), platform) != platforms.end();
}

} // namespace

std::vector<DashboardWidget> shownDashboardWidgets(
    const std::vector<DashboardWidget>& stored, SupportPlatform platform)
{
    std::vector<DashboardWidget> shown;
    for (DashboardWidget widget : stored) {
        if (dashboardOffersOn(widget, platform))
            shown.push_back(widget);
    }
    return shown;
}

std::vector<DashboardWidget> addableDashboardWidgets(
    const std::vector<DashboardWidget>& shown, SupportPlatform platform)
{
    std::vector<DashboardWidget> addable;
    for (DashboardWidget widget : enumValues<DashboardWidget>()) {
        if (dashboardOffersOn(widget, platform)
            && std::find(shown.begin(), shown.end(), widget) == shown.end())
            addable.push_back(widget);
    }
    return addable;
}

std::u32string countryCodeToEmoji(std::u32string original)
{
    std::u32string code = original;
    for (char32_t& c : code) {
        if (c >= U'a' && c <= U'z')
            c = c - U'a' + U'A';
    }
    const bool twoLetters = code.size() == 2
        && std::all_of(code.begin(), code.end(), [](char32_t c) { return c >= U'A' && c <= U'Z'; });
    if (!twoLetters)
        return original;
    // Shifts 'A' (65) to 127462, which is U+1F1E6, the first regional indicator symbol; the other
    // letters follow in order.
    for (char32_t& c : code)
        c += 127397;
    return code;
}

Argb harmonizeColor(Argb design, Argb source)
{
    const Hct from = Hct::fromArgb(design);
    const Hct to = Hct::fromArgb(source);
    // The shorter way round the circle: hues 350 and 10 are 20 apart, not 340. Half of that turns
    // 350 forward by 10 to 0. Distances above 30 reach the limit of 15.
    const double difference = 180.0 - std::abs(std::abs(from.hue() - to.hue()) - 180.0);
    const double rotation = std::min(difference * 0.5, 15.0);
    const double direction = sanitizeDegrees(to.hue() - from.hue()) <= 180.0 ? 1.0 : -1.0;
    const double hue = sanitizeDegrees(from.hue() + rotation * direction);
    return Hct::from(hue, from.chroma(), from.tone()).toArgb();
}

bool trafficLegendFits(double available, double uploadWordWidth, double downloadWordWidth)
{
    return available >= std::max(uploadWordWidth, downloadWordWidth) + 24;
}

} // namespace quenzit
