#include "common/view/curves.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quenzit {

namespace {

double bezier(double a, double b, double t)
{
    const double u = 1 - t;
    return 3 * a * u * u * t + 3 * b * u * t * t + t * t * t;
}

// The cubic curves in the order of TransitionCurve, from its second value on (linear is none).
constexpr std::array<Cubic, enumCount<TransitionCurve>() - 1> kCubics {{
    {0.05, 0.7, 0.1, 1.0}, // fastEaseInToSlowEaseOut
    {0.35, 0.91, 0.33, 0.97}, // linearToEaseOut
    {0.67, 0.03, 0.65, 0.09}, // easeInToLinear
    {0.42, 0.0, 1.0, 1.0}, // easeIn
    {0.0, 0.0, 0.58, 1.0}, // easeOut
    {0.42, 0.0, 0.58, 1.0}, // easeInOut
    {0.6, -0.28, 0.735, 0.045}, // easeInBack
    {0.175, 0.885, 0.32, 1.275}, // easeOutBack
    {0.4, 0.0, 0.2, 1.0}, // fastOutSlowIn
    {0.0, 0.0, 0.2, 1.0}, // decelerate
    {0.95, 0.05, 0.795, 0.035}, // easeInExpo
    {0.19, 1.0, 0.22, 1.0}, // easeOutExpo
}};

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
        if (curve == TransitionCurve::linear)
            return std::clamp(value, 0.0, 1.0);
        return kCubics.at(enumIndex(curve) - 1).transform(value);
    };
    return flipped ? 1 - apply(1 - t) : apply(t);
}

} // namespace quenzit
