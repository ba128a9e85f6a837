#pragma once

#include "common/time/timer_source.h"
#include "core/core_controller.h"
#include "core/core_log.h"
#include "enum/runtime_enums.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quenzit {

// Brings the kernel up: connects it and initialises it, and drives the shown kernel status.
class CoreAction {
public:
    static constexpr std::chrono::milliseconds kMinimumConnecting {300};
    static constexpr std::string_view kDiagnosticModule = "Core";

    struct Collaborators {
        // Also starts the kernel (preload).
        CoreController& controller;
        TimerSource& timers;
        // The kernel status holder.
        std::function<void(CoreStatus)> setStatus;
        // The operating system's major version.
        std::function<std::int64_t()> version;
        // Refreshes the proxy groups.
        std::function<QCoro::Task<>()> updateGroups;
        // An info line of the diagnostic log, with its module.
        std::function<void(std::string_view module, std::string_view message)> diagnostic;
        CoreLogSink log;
    };

    explicit CoreAction(Collaborators collaborators);

    // Connecting for at least 300 ms, then connected; disconnected when the kernel could not be
    // started or did not connect.
    QCoro::Task<> connectCore();
    // Initialises the kernel unless it already is; then only the proxy groups are refreshed.
    QCoro::Task<> initCore();

private:
    void diagnostic(std::string_view message) { diagnostic_(kDiagnosticModule, message); }

    CoreController& controller_;
    TimerSource& timers_;
    std::function<void(CoreStatus)> setStatus_;
    std::function<std::int64_t()> version_;
    std::function<QCoro::Task<>()> updateGroups_;
    std::function<void(std::string_view, std::string_view)> diagnostic_;
    CoreLogSink log_;
};

} // namespace quenzit
