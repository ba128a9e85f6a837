#pragma once

#include "common/time/clock.h"
#include "common/time/completer.h"
#include "common/time/timer_source.h"
#include "core/kernel/core_event_manager.h"
#include "core/kernel/core_handler_interface.h"
#include "core/kernel/core_log.h"
#include "core/kernel/ipc_core_transport.h"

#include <QStringDecoder>

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quenzit {

// The kernel client: starts the pipe server, sends requests, matches replies to the calls that
// wait for them and hands events to the event manager. All of it runs on one thread.
class CoreService final : public CoreHandlerInterface {
public:
    // Messages this long are decoded on a worker thread: counted in UTF-8 bytes after trimming
    // as they arrive (straight from the bytes), in UTF-16 code units when a character split
    // over two payloads sent them through the stream's decoder.
    static constexpr qsizetype kWorkerDecodeThreshold = 51200;
    static constexpr std::chrono::milliseconds kConnectTimeout {10000};
    static constexpr std::chrono::milliseconds kDefaultCallTimeout {180000};
    static constexpr std::chrono::milliseconds kCleanupDelay {300};

    struct Collaborators {
        IpcBridge& bridge;
        CoreEventManager& events;
        TimerSource& timers;
        const Clock& clock;
        CoreLogSink log;
    };

    // Starts the pipe server under `pipeName` at once.
    CoreService(Collaborators collaborators, std::string pipeName);
    ~CoreService() override;

    // The app's one instance, on the loaded pipe-server library and windowsPipeName. It is never
    // destroyed: a destructor run among the statics at the end of the process would resume the
    // callers still waiting, which then start work on the thread pool that is going away.
    static CoreService& instance();

    QCoro::Task<std::optional<ActionResult>> invokeGuarded(ActionMethod method, Json data, ReplyKind kind,
        std::optional<std::chrono::milliseconds> timeout = {}) override;
    bool isConnected() const override { return transport_.connectedCompleter().isCompleted(); }
    void holdUntilInitialised() override;
    void kernelInitialised() override;
    // A kernel is being started: calls wait for it again (bounded) instead of ending at once.
    void kernelStarting() { gone_ = false; }
    // No kernel runs: every call waiting for one or for its reply ends with null at once, and
    // later calls end so too until the next start.
    void kernelEnded() override;

    // Sends one request and waits for its reply (no connection wait of its own).
    QCoro::Task<std::optional<ActionResult>> invoke(ActionMethod method, Json data, ReplyKind kind,
        std::optional<std::chrono::milliseconds> timeout = {});

    // Completes the matching waiting call, or raises the event a reply with the empty id carries.
    void handleResult(ActionResult result);

    // Releases every waiting call with null at once, those still waiting for a connection too;
    // entries leave with their clean-up timers.
    void clearCompleter();

    // The exit path's first step: the kernel is stopped because the app ends, so its disconnect
    // from here on raises no crash event. There is no way back; close() follows.
    void beginClose() { closing_ = true; }
    // The exit path's last step: ends every call waiting for its reply or for the connection with
    // null, stops the pipe server, and answers every later call with null at once. It runs while
    // the event loop still serves the callers it resumes, so none is left to be resumed later.
    void close();
    bool closed() const { return closed_; }

    // Completed with true by the first disconnect after it was last replaced.
    Completer<bool> shutdownCompleter() const { return shutdownCompleter_; }
    void renewShutdownCompleter() { shutdownCompleter_ = Completer<bool>(); }

    // The kernel-connected signal.
    Completer<bool> completer() const { return transport_.connectedCompleter(); }
    IPCCoreTransport& transport() { return transport_; }

    std::size_t pendingCallCount() const { return pending_.size(); }

    // How incoming messages were decoded so far.
    struct DecodeCounts {
        std::uint64_t inlineDecodes = 0;
        std::uint64_t workerDecodes = 0;
    };
    DecodeCounts decodeCounts() const { return decodeCounts_; }

    // "<method>#<microseconds><8 lower-case letters>"
    std::string makeRequestId(ActionMethod method) const;

private:
    struct PendingCall {
        std::string id;
        ReplyKind kind;
        Completer<std::optional<ActionResult>> completer;
    };

    struct Deadline {
        std::uint64_t sequence;
        bool cleanup; // false: the call's limit; true: its entry leaves the table
    };

    // A call waiting for the kernel connection; any later connected frame ends it, not only
    // the one of the completion in place when it began.
    struct ConnectWait {
        // "getIsInit" or "initClash": goes to a held kernel once it is connected.
        bool initCall = false;
        bool settled = false;
        bool connected = false;
        std::coroutine_handle<> waiter;
        std::unique_ptr<Timer> limit;
        void settle(bool value);
    };
    // Trivially destructible: GCC 12 can destroy a temporary awaiter twice inside co_await. The
    // awaiting frame keeps the wait alive.
    struct ConnectAwaiter {
        ConnectWait* wait;
        bool await_ready() const noexcept { return wait->settled; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { wait->waiter = handle; }
        bool await_resume() const noexcept { return wait->connected; }
    };

    QCoro::Task<> initServer();
    // Settles every connection wait the kernel as it is now can take.
    void settleConnectWaits();
    void schedule(Clock::MonotonicTime when, Deadline deadline);
    void armDeadlineTimer();
    void fireDeadlines();
    void handlePayload(QByteArray payload);
    void handleText(QString text);
    QCoro::Task<> decodeBytesOnWorker(QByteArray payload);
    void dispatch(Json message);
    // The ids of the calls still waiting for their reply.
    std::vector<std::string> waitingIds() const;
    // Ends the waiting call with the id at once, with null: its reply came and cannot be read.
    void failUnreadable(const std::optional<std::string>& id);

    IpcBridge& bridge_;
    CoreEventManager& events_;
    TimerSource& timers_;
    const Clock& clock_;
    CoreLogSink log_;
    IPCCoreTransport transport_;
    QStringDecoder utf8_;
    // Whether the last payload the decoder read may have left the start of a character in it.
    bool decoderMayHoldPart_ = false;
    using PendingTable = std::map<std::uint64_t, PendingCall>; // in insertion order
    PendingTable pending_;
    std::unordered_map<std::string, PendingTable::iterator> pendingIndex_;
    std::uint64_t nextSequence_ = 0;
    // One timer for all calls, armed for the earliest deadline: a timer per call would cost the
    // event loop dearly with thousands of calls in flight.
    std::multimap<Clock::MonotonicTime, Deadline> deadlines_;
    std::unique_ptr<Timer> deadlineTimer_;
    std::vector<std::shared_ptr<ConnectWait>> connectWaits_;
    Completer<bool> shutdownCompleter_;
    bool closing_ = false;
    bool closed_ = false;
    // A kernel is being brought up and is not initialised yet: calls wait for its outcome, with no
    // limit of their own.
    bool held_ = false;
    // The last kernel ended and no other was started since.
    bool gone_ = false;
    DecodeCounts decodeCounts_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace quenzit
