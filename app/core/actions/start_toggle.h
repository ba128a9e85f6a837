#pragma once

#include "common/time/debouncer.h"
#include "common/time/timer_source.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace quenzit {

// The start button's state: the look it shows answers a press at once, and the request behind it
// goes out once presses stop for 300 ms, carrying the look of that moment. The look follows the
// proxy's real state whenever that changes, and again after each request ends (or fails) while no
// newer press waits, so a start that never happens does not leave the button looking started.
class StartToggle {
public:
    static constexpr std::chrono::milliseconds kDebounce {300};

    struct Hooks {
        // SetupAction.updateStatus(isStart, isInit).
        std::function<QCoro::Task<>(bool isStart, bool isInit)> updateStatus;
        // The proxy's real state (isStartProvider).
        std::function<bool()> isStart;
        // Start-up has finished (initProvider).
        std::function<bool()> initialised;
        // The look changed.
        std::function<void(bool started)> onStartedChanged;
    };

    StartToggle(TimerSource& timers, Hooks hooks);
    ~StartToggle();
    StartToggle(const StartToggle&) = delete;
    StartToggle& operator=(const StartToggle&) = delete;

    bool started() const { return started_; }
    bool requestPending() const;

    void press();
    // The proxy's real state changed (and once at start): the look takes it when it differs.
    void sync(bool isStart);

private:
    QCoro::Task<> sendStatus(bool isStart, bool isInit);
    void setStarted(bool started);

    Debouncer debouncer_;
    Hooks hooks_;
    bool started_ = false;
    // Presses since construction; a request re-syncs only when no press came after it.
    std::uint64_t presses_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace quenzit
