#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace quenzit {

// A started timer. Destroying the handle cancels the timer, so a callback never outlives the
// object that holds its handle.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void cancel() = 0;
    // True until a single-shot timer has fired or any timer is cancelled.
    virtual bool isActive() const = 0;
};

// Creates timers whose callbacks run on the event loop of the thread that started them. A
// callback may destroy its own timer handle or start new timers.
class TimerSource {
public:
    virtual ~TimerSource() = default;

    virtual std::unique_ptr<Timer> startSingleShot(
        std::chrono::milliseconds delay, std::function<void()> callback)
        = 0;
    virtual std::unique_ptr<Timer> startPeriodic(
        std::chrono::milliseconds interval, std::function<void()> callback)
        = 0;
    // Fire and forget: runs the callback once after the delay; nothing cancels it.
    virtual void runAfter(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
};

// Timers on Qt's event loop (QTimer). The calling thread must run an event loop.
class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<Timer> startSingleShot(
        std::chrono::milliseconds delay, std::function<void()> callback) override;
    std::unique_ptr<Timer> startPeriodic(
        std::chrono::milliseconds interval, std::function<void()> callback) override;
    void runAfter(std::chrono::milliseconds delay, std::function<void()> callback) override;
};

// The stateless Qt timer source shared by every default collaborator.
TimerSource& qtTimerSource();

// The app has ended (its exit asked the event loop to end): no callback of a Qt timer source runs
// from now on. The loop may still dispatch timers that fell due in its last pass, and under load
// many do; the work they would begin (an IP check, a group refresh) would outlive the exit.
void endTimerCallbacks();

// An error that escapes a Qt timer callback must not unwind through the event loop; it goes to
// this handler instead (by default a warning on the console). Start-up points it at the app log.
void setUncaughtTimerErrorHandler(std::function<void(const std::string& message)> handler);
// Hands an error nobody awaits (a failed background write) to that same handler.
void reportUncaughtError(const std::string& message);

} // namespace quenzit
