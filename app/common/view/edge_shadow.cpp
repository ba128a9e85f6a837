/*
 * Cuts the shadow beside a page into unit-wide strips, walking outwards from the page's edge. The
 * colours split the shadow into equal bands, one between each neighbouring pair, and lerpColor
 * mixes the pair for a strip's distance from the edge.
 */
#include "common/view/edge_shadow.h"

#include "common/text/color_utils.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

namespace {

constexpr double kShadowFraction = 0.05;

// Each channel moves from a to b by t, truncated to a whole value.
std::uint32_t lerpColor(std::uint32_t a, std::uint32_t b, double t)
{
    std::uint32_t out = 0;
    for (int shift : {24, 16, 8, 0}) {
        const double value = channelOf(a, shift) + (channelOf(b, shift) - channelOf(a, shift)) * t;
        const auto whole = static_cast<std::uint32_t>(std::clamp(static_cast<int>(value), 0, 255));
        out |= whole << shift;
    }
    return out;
}

} // namespace

std::vector<ShadowStrip> edgeShadowStrips(double left, double top, double width, double height,
    const std::vector<std::uint32_t>& colors, bool rightToLeft)
{
    std::vector<ShadowStrip> strips;
    const double shadowWidth = kShadowFraction * width;
    if (colors.empty() || !(shadowWidth > 0))
        return strips;
    const double start = rightToLeft ? left + width : left;
    const double direction = rightToLeft ? 1 : -1;
    // A single colour still needs one band, which keeps the division below away from zero.
    const std::size_t bands = std::max<std::size_t>(colors.size() - 1, 1);
    const double bandWidth = shadowWidth / static_cast<double>(bands);
    for (int d = 0; d < shadowWidth; ++d) {
        // A page 400 wide has a shadow of 20; three colours make two bands of 10, so d = 12 falls
        // in band 1 at fraction 0.2. The min keeps rounding at the outer end from reading past the
        // last colour.
        const auto band = std::min(static_cast<std::size_t>(d / bandWidth), bands - 1);
        const double fraction = std::fmod(d, bandWidth) / bandWidth;
        const std::uint32_t from = colors[band];
        const std::uint32_t to = colors.size() > 1 ? colors[band + 1] : from;
        const double edge = start + direction * d;
        // The strip covers the unit just before the stepped-to position.
        strips.push_back({edge - 1, top, height, lerpColor(from, to, fraction)});
    }
    return strips;
}

} // namespace quenzit
