#pragma once

namespace quenzit {

// Mass, stiffness and damping of a damped spring.
struct SpringDescription {
    double mass = 1;
    double stiffness = 100;
    double damping = 10;
};

// When a simulation counts as finished: the distance to its end and its speed below these.
struct SpringTolerance {
    double distance = 1e-3;
    double time = 1e-3;
    double velocity = 1e-3;
};

// A point on a damped spring moving from `start` towards `end`, at time t in seconds. The three
// regimes (critically, over- and under-damped) are told apart by the sign of damping² − 4·m·k,
// so a spring whose ratio is a hair above 1 is solved as over-damped and never overshoots.
class SpringSimulation {
public:
    SpringSimulation(
        SpringDescription spring, double start, double end, double velocity, SpringTolerance tolerance = {});

    double x(double t) const;
    double dx(double t) const;
    bool isDone(double t) const;
    double end() const { return end_; }

private:
    enum class Kind { critical, over, under };

    double solutionX(double t) const;

    Kind kind_ = Kind::critical;
    double end_ = 1;
    SpringTolerance tolerance_;
    double r1_ = 0;
    double r2_ = 0;
    double c1_ = 0;
    double c2_ = 0;
    double w_ = 0;
};

// The tab bar's spring: practically critical (ratio 1.0000004), from 0 to 1 without overshoot.
SpringDescription thumbSpring();
// The editable grid's flight: mass 1, stiffness 100, damping 10, which overshoots its slot.
SpringDescription flightSpring();
SpringTolerance flightTolerance();

// A controller run through a spring from 0 to 1, advanced by frame time. The value is the
// simulation's (clamped to 0..1 when `bounded`); once the simulation is done the run stops at
// exactly 1, so nothing stays a hair short of its target.
class SpringRun {
public:
    explicit SpringRun(
        SpringDescription spring = thumbSpring(), SpringTolerance tolerance = {}, bool bounded = true);

    // Restarts from 0 with no initial velocity.
    void start();
    // Jumps to a value and stops.
    void set(double value);
    // Moves the run on by `seconds`; true while it still runs afterwards.
    bool advance(double seconds);

    double value() const { return value_; }
    bool isRunning() const { return running_; }
    double elapsed() const { return elapsed_; }

private:
    SpringDescription spring_;
    SpringTolerance tolerance_;
    bool bounded_ = true;
    double value_ = 0;
    double elapsed_ = 0;
    bool running_ = false;
};

// A value moved by a spring run from whatever it shows to a new target: `retarget` rebuilds the
// tween from the value shown now, so a change of mind never jumps.
class SpringTween {
public:
    explicit SpringTween(double value = 1);

    void retarget(double target);
    // Jumps to a value and stops.
    void set(double value);
    bool advance(double seconds) { return run_.advance(seconds); }

    double value() const { return begin_ + (end_ - begin_) * run_.value(); }
    double target() const { return end_; }
    bool isRunning() const { return run_.isRunning(); }

private:
    SpringRun run_;
    double begin_ = 1;
    double end_ = 1;
};

} // namespace quenzit
