#include "common/view/curves.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

namespace {

double bezier(double a, double b, double t)
{
    const double u = 1 - t;
    return 3 * a * u * u * t + 3 * b * u * t * t + t * t * t;
}

constexpr Cubic kFastEaseInToSlowEaseOut {0.05, 0.7, 0.1, 1.0};
constexpr Cubic kLinearToEaseOut {0.35, 0.91, 0.33, 0.97};
constexpr Cubic kEaseInToLinear {0.67, 0.03, 0.65, 0.09};

} // namespace

double Cubic::transform(double t) const
{
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0 || t == 1)
        return t;
    // x(s) grows monotonically for control points inside 0..1, so bisection finds s.
    double low = 0;
    double high = 1;
    for (int step = 0; step < 40; ++step) {
        const double mid = (low + high) / 2;
        if (bezier(x1, x2, mid) < t)
            low = mid;
        else
            high = mid;
    }
    return bezier(y1, y2, (low + high) / 2);
}

double transformCurve(TransitionCurve curve, double t, bool flipped)
{
    auto apply = [curve](double value) {
        switch (curve) {
        case TransitionCurve::linear:
            return std::clamp(value, 0.0, 1.0);
        case TransitionCurve::fastEaseInToSlowEaseOut:
            return kFastEaseInToSlowEaseOut.transform(value);
        case TransitionCurve::linearToEaseOut:
            return kLinearToEaseOut.transform(value);
        case TransitionCurve::easeInToLinear:
            return kEaseInToLinear.transform(value);
        }
        return value;
    };
    return flipped ? 1 - apply(1 - t) : apply(t);
}

} // namespace quenzit
