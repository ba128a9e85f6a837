#include "common/view/star_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenzit {

namespace {
constexpr int kCornerSteps = 8;

QPointF lerp(const QPointF& a, const QPointF& b, double t)
{
    return a + (b - a) * t;
}
} // namespace

std::vector<QPointF> starOutline(const StarShapeParams& params, const QRectF& box)
{
    if (!(params.points >= 2) || !std::isfinite(params.points) || !(box.width() > 0) || !(box.height() > 0))
        return {};
    const double inner = std::clamp(params.innerRadiusRatio, 0.0, 1.0);
    // Vertices on the unit circle, a tip every 2π/points with a valley halfway; a fractional
    // count leaves a last, narrower tip that grows as the count rises.
    const double step = std::numbers::pi / params.points;
    const int whole = static_cast<int>(std::ceil(params.points * 2 - 1e-9));
    struct Vertex {
        QPointF at;
        bool tip;
    };
    std::vector<Vertex> vertices;
    vertices.reserve(static_cast<std::size_t>(whole));
    for (int k = 0; k < whole; ++k) {
        const double angle = params.rotation - std::numbers::pi / 2 + k * step;
        const double radius = k % 2 == 0 ? 1.0 : inner;
        vertices.push_back({{radius * std::cos(angle), radius * std::sin(angle)}, k % 2 == 0});
    }

    // Each corner is cut back along its edges by up to half the edge (its rounding) and joined by
    // a quadratic curve through the vertex.
    std::vector<QPointF> outline;
    const std::size_t n = vertices.size();
    outline.reserve(n * (kCornerSteps + 1));
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF prev = vertices[(i + n - 1) % n].at;
        const QPointF here = vertices[i].at;
        const QPointF next = vertices[(i + 1) % n].at;
        const double rounding
            = std::clamp(vertices[i].tip ? params.pointRounding : params.valleyRounding, 0.0, 1.0) * 0.5;
        if (rounding <= 0) {
            outline.push_back(here);
            continue;
        }
        const QPointF from = lerp(here, prev, rounding);
        const QPointF to = lerp(here, next, rounding);
        for (int s = 0; s <= kCornerSteps; ++s) {
            const double t = static_cast<double>(s) / kCornerSteps;
            outline.push_back(lerp(lerp(from, here, t), lerp(here, to, t), t));
        }
    }

    // Fit: uniformly into the box's inscribed circle, or (squash 1) stretched so the outline's
    // own bounds fill the box.
    double minX = outline.front().x(), maxX = minX, minY = outline.front().y(), maxY = minY;
    for (const QPointF& p : outline) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const double squash = std::clamp(params.squash, 0.0, 1.0);
    const double uniform = std::min(box.width(), box.height()) / 2;
    const double stretchX = maxX > minX ? box.width() / (maxX - minX) : uniform;
    const double stretchY = maxY > minY ? box.height() / (maxY - minY) : uniform;
    const double sx = uniform + (stretchX - uniform) * squash;
    const double sy = uniform + (stretchY - uniform) * squash;
    const QPointF boundsCentre((minX + maxX) / 2 * squash, (minY + maxY) / 2 * squash);
    const QPointF centre = box.center();
    for (QPointF& p : outline)
        p = QPointF(
            centre.x() + (p.x() - boundsCentre.x()) * sx, centre.y() + (p.y() - boundsCentre.y()) * sy);
    return outline;
}

} // namespace quenzit
