#pragma once

#include <QPointF>
#include <QRectF>

#include <vector>

namespace quenzit {

// The shape of a star border: `points` tips (fractional counts give in-between shapes, so an
// animated count changes the outline continuously), the inner (valley) radius as a ratio of the
// outer one, how much of each tip and valley is rounded (0 sharp, 1 fully rounded), a rotation
// in radians, and `squash`: 0 keeps the star's own proportions, 1 stretches it to fill the box.
struct StarShapeParams {
    double points = 5;
    double innerRadiusRatio = 0.4;
    double pointRounding = 0;
    double valleyRounding = 0;
    double rotation = 0;
    double squash = 0;
};

// The closed outline of that star fitted to `box`, as a polygon (rounded corners sampled).
// Fewer than 2 points, or an empty box, give no outline.
std::vector<QPointF> starOutline(const StarShapeParams& params, const QRectF& box);

} // namespace quenzit
