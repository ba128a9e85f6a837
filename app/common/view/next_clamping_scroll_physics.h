#pragma once

#include <optional>

namespace quenzit {

// Where a scrollable stands when a drag ends.
struct ScrollMetrics {
    double pixels = 0;
    double minScrollExtent = 0;
    double maxScrollExtent = 0;

    bool outOfRange() const { return pixels < minScrollExtent || pixels > maxScrollExtent; }
};

// What moves the scrollable after a drag: a spring settling on `end`, or the ordinary clamping
// fling from `start`.
struct BallisticSimulation {
    enum class Kind { spring, clamping };

    Kind kind = Kind::clamping;
    double start = 0;
    double end = 0; // the spring's resting place; unused by a clamping fling
    double velocity = 0;

    bool operator==(const BallisticSimulation&) const = default;
};

// The scroll physics of the reversed log and request lists. When the list has shrunk so that
// its position lies past an end, the spring starts at that end rather than where the content
// was, so the list settles there at once without a visible bounce. Otherwise it behaves like
// clamping physics: nothing below the tolerance's velocity or when pushing against the end it
// stands on, else a clamping fling. No simulation means the list stays where it is.
std::optional<BallisticSimulation> nextClampingBallistic(
    const ScrollMetrics& metrics, double velocity, double toleranceVelocity);

} // namespace quenzit
