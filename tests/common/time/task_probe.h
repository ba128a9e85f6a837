#pragma once

// Watches a coroutine from a plain test: records its value or error and the fake time at which
// it finished, so a test can drive the fake timers and then look.
#include "common/time/fake_clock.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <string>

template <typename T> struct TaskProbe {
    std::optional<T> value;
    std::optional<std::string> error;
    std::optional<std::chrono::milliseconds> finishedAt;

    bool finished() const { return finishedAt.has_value(); }
};

template <typename T>
QCoro::Task<> watch(QCoro::Task<T> task, TaskProbe<T>& probe, const quenzit::FakeClock& clock,
    quenzit::Clock::MonotonicTime start)
{
    try {
        probe.value = co_await task;
    } catch (const std::exception& error) {
        probe.error = error.what();
    }
    probe.finishedAt = std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonicNow() - start);
}
