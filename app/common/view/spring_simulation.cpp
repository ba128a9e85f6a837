/*
 * Computes damped spring motion in closed form and drives animated values with it.
 * SpringSimulation gives position and speed at any time; SpringRun adds up elapsed time and turns
 * it into a fraction from 0 to 1; SpringTween restarts such a run for each new target. A run moves
 * only after start(), and only while advance() is called.
 */
#include "common/view/spring_simulation.h"

#include <algorithm>
#include <cmath>

namespace quenzit {

namespace {

bool nearZero(double value, double tolerance)
{
    return std::abs(value) < tolerance;
}

} // namespace

SpringSimulation::SpringSimulation(
    SpringDescription spring, double start, double end, double velocity, SpringTolerance tolerance)
    : end_(end)
    , tolerance_(tolerance)
{
    // The formulas describe the offset from the resting place; x() adds end_ back.
    const double distance = start - end;
    const double m = spring.mass;
    const double d = spring.damping;
    // The sign of this discriminant picks the formula. flightSpring gives 100 - 400 = -300, so it
    // oscillates; thumbSpring gives about 0.0014, just enough for the over branch.
    const double cmk = d * d - 4 * m * spring.stiffness;
    if (cmk == 0) {
        kind_ = Kind::critical;
        r1_ = -d / (2 * m);
        c1_ = distance;
        c2_ = velocity - r1_ * distance;
    } else if (cmk > 0) {
        kind_ = Kind::over;
        r1_ = (-d - std::sqrt(cmk)) / (2 * m);
        r2_ = (-d + std::sqrt(cmk)) / (2 * m);
        // c1_ and c2_ solve two conditions at t = 0: their sum is the starting offset, and r1_ *
        // c1_ + r2_ * c2_ is the starting velocity.
        c2_ = (velocity - r1_ * distance) / (r2_ - r1_);
        c1_ = distance - c2_;
    } else {
        kind_ = Kind::under;
        w_ = std::sqrt(4 * m * spring.stiffness - d * d) / (2 * m);
        r1_ = -d / (2 * m);
        c1_ = distance;
        c2_ = (velocity - r1_ * distance) / w_;
    }
}

double SpringSimulation::solutionX(double t) const
{
    switch (kind_) {
    case Kind::critical:
        return (c1_ + c2_ * t) * std::exp(r1_ * t);
    case Kind::over:
        return c1_ * std::exp(r1_ * t) + c2_ * std::exp(r2_ * t);
    case Kind::under:
        return std::exp(r1_ * t) * (c1_ * std::cos(w_ * t) + c2_ * std::sin(w_ * t));
    }
    return 0;
}

double SpringSimulation::x(double t) const
{
    return end_ + solutionX(t);
}

double SpringSimulation::dx(double t) const
{
    switch (kind_) {
    case Kind::critical: {
        const double power = std::exp(r1_ * t);
        return r1_ * (c1_ + c2_ * t) * power + c2_ * power;
    }
    case Kind::over:
        return c1_ * r1_ * std::exp(r1_ * t) + c2_ * r2_ * std::exp(r2_ * t);
    case Kind::under: {
        const double power = std::exp(r1_ * t);
        const double cosine = std::cos(w_ * t);
        const double sine = std::sin(w_ * t);
        return power * (c2_ * w_ * cosine - c1_ * w_ * sine) + r1_ * power * (c2_ * sine + c1_ * cosine);
    }
    }
    return 0;
}

bool SpringSimulation::isDone(double t) const
{
    // Both tests are needed, since an oscillating spring crosses its resting place at speed and
    // stands still at its turning points.
    return nearZero(solutionX(t), tolerance_.distance) && nearZero(dx(t), tolerance_.velocity);
}

SpringDescription thumbSpring()
{
    return {1, 503.551, 44.8799};
}
SpringDescription flightSpring()
{
    return {1, 100, 10};
}
SpringTolerance flightTolerance()
{
    return {0.5, 0.001, 0.01};
}

SpringRun::SpringRun(SpringDescription spring, SpringTolerance tolerance, bool bounded)
    : spring_(spring)
    , tolerance_(tolerance)
    , bounded_(bounded)
{ }

void SpringRun::start()
{
    value_ = 0;
    elapsed_ = 0;
    running_ = true;
}

void SpringRun::set(double value)
{
    value_ = value;
    running_ = false;
}

bool SpringRun::advance(double seconds)
{
    if (!running_)
        return false;
    // Negative steps count as 0, so time never runs backwards. Position is evaluated from total
    // time, so errors do not build up from step to step.
    elapsed_ += std::max(seconds, 0.0);
    const SpringSimulation simulation(spring_, 0, 1, 0, tolerance_);
    if (simulation.isDone(elapsed_)) {
        // Lands exactly on 1, since the simulation is only within tolerance here. This last step
        // already returns false, so callers must still read the value.
        value_ = 1;
        running_ = false;
        return false;
    }
    value_ = simulation.x(elapsed_);
    // An oscillating spring overshoots 1; bounded runs hide that.
    if (bounded_)
        value_ = std::clamp(value_, 0.0, 1.0);
    return true;
}

SpringTween::SpringTween(double value)
    : begin_(value)
    , end_(value)
{
    run_.set(1);
}

void SpringTween::retarget(double target)
{
    // Read before end_ and the run are replaced, so the new move begins at the present value. Its
    // speed is not carried over, as each run starts at velocity 0.
    begin_ = value();
    end_ = target;
    run_.start();
}

void SpringTween::set(double value)
{
    begin_ = value;
    end_ = value;
    run_.set(1);
}

} // namespace quenzit
