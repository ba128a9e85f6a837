#pragma once

#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "common/time/timer_source.h"
#include "core/kernel/core_event_listener.h"
#include "core/kernel/core_lifecycle.h"
#include "core/kernel/core_log.h"
#include "core/kernel/ipc_bridge.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenzit::test {

void ensureQtApp();

// Processes Qt events until `done` holds or `limitMs` of real time pass; true when it held.
bool pumpUntil(const std::function<bool()>& done, int limitMs = 30000);

// Qt timers whose single-shot delays are `factor` times longer: for tests that run real processes
// against a time limit the program sets for a user's machine (the helper service must answer
// within 2 seconds), on a machine that may be busy or run them under a sanitizer. An awaited answer
// still ends the wait as soon as it comes; only a limit that expires takes longer.
class StretchedTimerSource final : public TimerSource {
public:
    explicit StretchedTimerSource(int factor)
        : factor_(factor)
    { }
    std::unique_ptr<Timer> startSingleShot(
        std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        return qtTimerSource().startSingleShot(delay * factor_, std::move(callback));
    }
    std::unique_ptr<Timer> startPeriodic(
        std::chrono::milliseconds interval, std::function<void()> callback) override
    {
        return qtTimerSource().startPeriodic(interval, std::move(callback));
    }
    void runAfter(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        qtTimerSource().runAfter(delay * factor_, std::move(callback));
    }

private:
    int factor_;
};

// The result of a task started now and finished whenever its awaits complete.
template <typename T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

namespace detail {
template <typename T> QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}
inline QCoro::Task<> settleVoid(QCoro::Task<> task, std::shared_ptr<Outcome<bool>> outcome)
{
    try {
        co_await std::move(task);
        outcome->value = true;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}
} // namespace detail

template <typename T> std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Outcome<T>>();
    detail::settle(std::move(task), outcome);
    return outcome;
}

inline std::shared_ptr<Outcome<bool>> startVoid(QCoro::Task<> task)
{
    auto outcome = std::make_shared<Outcome<bool>>();
    detail::settleVoid(std::move(task), outcome);
    return outcome;
}

// Kernel start and stop as a test scripts them: preload gives what `preloadAnswer` gives, and
// every call is noted.
struct ScriptedLifecycle final : CoreLifecycle {
    std::function<QCoro::Task<std::string>()> preloadAnswer
        = []() -> QCoro::Task<std::string> { co_return std::string(); };
    // Run when a preload answers that the kernel is up, as the real start leaves it connected.
    std::function<void()> connect;
    int preloads = 0;
    std::vector<bool> shutdowns; // isUser of each
    int destroys = 0;

    QCoro::Task<std::string> preload() override
    {
        ++preloads;
        auto answering = preloadAnswer();
        std::string failure = co_await std::move(answering);
        if (failure.empty() && connect)
            connect();
        co_return failure;
    }
    QCoro::Task<bool> shutdown(bool isUser) override
    {
        shutdowns.push_back(isUser);
        co_return true;
    }
    QCoro::Task<bool> destroy() override
    {
        ++destroys;
        co_return true;
    }
};

// Collects the app-log lines the channel writes.
struct LogCapture {
    std::vector<std::pair<LogLevel, std::string>> lines;
    CoreLogSink sink()
    {
        return [this](LogLevel level, const std::string& text) { lines.emplace_back(level, text); };
    }
    bool contains(LogLevel level, const std::string& prefix) const;
    std::size_t count(const std::string& prefix) const;
};

// A pipe server the test drives by hand: it records what the app sends and pushes frames.
class FakeIpcBridge final : public IpcBridge {
public:
    std::optional<std::string> restartIpcServer(const std::string& pipeName, FrameHandler handler) override;
    std::optional<std::string> sendIpcMessage(const QByteArray& message) override;
    void stopIpcServer() override
    {
        handler_ = {};
        ++stops;
    }

    void frame(QByteArray bytes)
    {
        if (handler_)
            handler_(std::move(bytes));
    }
    void ready() { frame(QByteArray(1, char(0))); }
    void connected() { frame(QByteArray(1, char(1))); }
    void disconnected() { frame(QByteArray(1, char(2))); }
    void data(const QByteArray& payload) { frame(QByteArray(1, char(3)) + payload); }

    std::optional<std::string> startError;
    std::vector<std::string> startedNames;
    std::vector<std::string> sent;
    int stops = 0;

private:
    FrameHandler handler_;
};

// Records what each listener operation received.
struct RecordingListener final : CoreEventListener {
    std::vector<std::string> calls;
    void onLog(const Log& line) override { calls.push_back("log:" + line.payload); }
    void onDelay(const Delay& delay) override
    {
        calls.push_back("delay:" + delay.name + "=" + std::to_string(delay.value.value_or(-2)));
    }
    void onRequest(const TrackerInfo& info) override { calls.push_back("request:" + info.id); }
    void onLoaded(const std::string& name) override { calls.push_back("loaded:" + name); }
    void onCrash(const std::string& message) override { calls.push_back("crash:" + message); }
};

} // namespace quenzit::test
