#pragma once

#include "enum/enum_table.h"

namespace quenzit {

// A cubic Bézier easing curve through (0, 0) and (1, 1) with two control points.
struct Cubic {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    // The eased value at progress t (clamped to 0..1); exactly 0 at 0 and 1 at 1.
    double transform(double t) const;
};

// The curves of the page transitions and of the shared widgets' motions. The back curves
// (easeInBack, easeOutBack) overshoot: they leave 0..1 on the way and settle at the end.
QUENZIT_ENUM(TransitionCurve, linear, fastEaseInToSlowEaseOut, linearToEaseOut, easeInToLinear, easeIn,
    easeOut, easeInOut, easeInBack, easeOutBack, fastOutSlowIn, decelerate, easeInExpo, easeOutExpo);

// Whether a curve can leave 0..1 before its end.
constexpr bool overshoots(TransitionCurve curve)
{
    return curve == TransitionCurve::easeInBack || curve == TransitionCurve::easeOutBack;
}

// The curve's value at t. `flipped` runs it backwards (1 - f(1 - t)), as a transition
// that plays a forward curve in reverse does.
double transformCurve(TransitionCurve curve, double t, bool flipped = false);

} // namespace quenzit
