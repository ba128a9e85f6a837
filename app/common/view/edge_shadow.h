#pragma once

#include <cstdint>
#include <vector>

namespace quenzit {

// One unit-wide vertical strip of the edge shadow.
struct ShadowStrip {
    double left = 0;
    double top = 0;
    double height = 0;
    std::uint32_t argb = 0;

    bool operator==(const ShadowStrip&) const = default;
};

// The shadow a sliding page casts on the page beneath it: strips outside the page's leading
// edge (left of it for left-to-right text, right of it otherwise), 5 % of the page's width in
// all, each strip one unit wide and as high as the page, coloured from the first colour at the
// edge through the others outwards, interpolated channel by channel. Strips instead of a
// gradient keep the painting cheap. No colours, no strips; one colour is a plain band.
std::vector<ShadowStrip> edgeShadowStrips(double left, double top, double width, double height,
    const std::vector<std::uint32_t>& colors, bool rightToLeft);

} // namespace quenzit
