#pragma once

#include "common/files/app_path.h"
#include "common/http/helper_service_client.h"
#include "common/time/timer_source.h"
#include "core/kernel/core_event_manager.h"
#include "core/kernel/core_lifecycle.h"
#include "core/kernel/core_log.h"
#include "core/kernel/core_service.h"
#include "core/shell/system.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

class QProcess;

namespace quenzit {

// Starts the kernel for the kernel client, through the helper service when the kernel can have
// administrator rights that way, else as the app's own child, and shuts it down again.
//
// Every wait is bounded: a kernel that never connects, or a pipe server that never gets ready,
// ends the start as failed instead of leaving the app waiting for good.
class CoreRunner final : public CoreLifecycle {
public:
    static constexpr std::chrono::milliseconds kReadyLimit {10000};
    static constexpr std::chrono::milliseconds kConnectLimit {20000};
    static constexpr std::chrono::milliseconds kDisconnectLimit {5000};
    // How long a stopped kernel child gets to end before it is killed, and how long the kill then
    // gets. Both together stay well inside the exit's own deadline.
    static constexpr std::chrono::milliseconds kStopLimit {1000};
    static constexpr std::chrono::milliseconds kKillLimit {500};
    static constexpr std::chrono::milliseconds kPollInterval {50};
    // The longest line of the kernel child's error output the app log takes; the rest of a longer
    // one is dropped, so output without line breaks cannot grow the client's memory, and the line
    // logged ends saying it was cut and how much is missing (LineSplitter::cutMark).
    static constexpr std::size_t kErrorLineBytes = 16 * 1024;

    struct Collaborators {
        CoreService& service;
        CoreEventManager& events;
        System& system;
        HelperServiceClient& helper;
        const AppPath& paths;
        TimerSource& timers;
        CoreLogSink log;
    };

    explicit CoreRunner(Collaborators collaborators);
    ~CoreRunner() override;

    // The app's one instance, for CoreService::instance().
    static CoreRunner& instance();

    // True once the kernel has connected; false when it could not be started or did not connect
    // in time (the reason is in the app log, and a child that never connected is stopped).
    QCoro::Task<bool> start();
    // Runs start; the empty text when the kernel connected, otherwise why it did not.
    QCoro::Task<std::string> preload() override;
    // Stops the kernel and releases every waiting call. A kernel child is asked to end and waited
    // for, at most kStopLimit, then killed. With `isUser` it also waits, at most kDisconnectLimit,
    // for the kernel's disconnect (false when none came); without, true once the child has gone.
    QCoro::Task<bool> shutdown(bool isUser) override;
    // Shutdown without waiting for the disconnect, then the pipe server stops.
    QCoro::Task<bool> destroy() override;

    // The kernel child, when the kernel runs as one.
    const QProcess* process() const { return process_.get(); }

private:
    struct ProcessDeleter {
        void operator()(QProcess* process) const;
    };

    using ChildProcess = std::unique_ptr<QProcess, ProcessDeleter>;

    QCoro::Task<bool> startChild();
    // Logs the child's error output as warnings, one app-log line per line.
    void logErrorOutput(QProcess& child);
    // Asks the child to end and waits for it, killing it when it does not end in time.
    QCoro::Task<> endChild(ChildProcess child);
    // True once the child has ended, false when `limit` passed first.
    QCoro::Task<bool> waitForEnd(QProcess& child, std::chrono::milliseconds limit);

    CoreService& service_;
    CoreEventManager& events_;
    System& system_;
    HelperServiceClient& helper_;
    const AppPath& paths_;
    TimerSource& timers_;
    CoreLogSink log_;
    ChildProcess process_;
    // The kernel child (process_) has ended, and how.
    bool childEnded_ = false;
    std::string childEnd_;
    std::string lastFailure_;
};

} // namespace quenzit
