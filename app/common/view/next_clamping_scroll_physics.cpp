/*
 * Chooses what follows a drag: a spring at the violated end, no movement, or a fling.
 */
#include "common/view/next_clamping_scroll_physics.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

std::optional<BallisticSimulation> nextClampingBallistic(
    const ScrollMetrics& metrics, double velocity, double toleranceVelocity)
{
    using Kind = BallisticSimulation::Kind;
    // Tested before the tolerance, since a list past its end must return even at zero velocity.
    if (metrics.outOfRange()) {
        const double end
            = metrics.pixels > metrics.maxScrollExtent ? metrics.maxScrollExtent : metrics.minScrollExtent;
        // Upward speed is dropped and negative speed kept: 300 becomes 0, -300 stays.
        return BallisticSimulation {Kind::spring, end, end, std::min(0.0, velocity)};
    }
    if (std::abs(velocity) < toleranceVelocity)
        return std::nullopt;
    if (velocity > 0 && metrics.pixels >= metrics.maxScrollExtent)
        return std::nullopt;
    if (velocity < 0 && metrics.pixels <= metrics.minScrollExtent)
        return std::nullopt;
    return BallisticSimulation {Kind::clamping, metrics.pixels, metrics.pixels, velocity};
}

} // namespace quenzit
