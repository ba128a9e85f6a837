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
#include <QStringDecoder>

#include <chrono>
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
    static constexpr std::chrono::milliseconds kPollInterval {50};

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
    // Stops the kernel and releases every waiting call. With `isUser` it also waits, at most
    // kDisconnectLimit, for the kernel's disconnect (false when none came); without, true at once.
    QCoro::Task<bool> shutdown(bool isUser) override;
    // Shutdown without waiting for the disconnect, then the pipe server stops.
    QCoro::Task<bool> destroy() override;

    // The kernel child, when the kernel runs as one.
    const QProcess* process() const { return process_.get(); }

private:
    struct ProcessDeleter {
        void operator()(QProcess* process) const;
    };

    QCoro::Task<bool> startChild();
    void logErrorOutput();
    void stopChild();

    CoreService& service_;
    CoreEventManager& events_;
    System& system_;
    HelperServiceClient& helper_;
    const AppPath& paths_;
    TimerSource& timers_;
    CoreLogSink log_;
    std::unique_ptr<QProcess, ProcessDeleter> process_;
    QStringDecoder errorDecoder_ {QStringDecoder::Utf8};
    std::string lastFailure_;
};

} // namespace quenzit
