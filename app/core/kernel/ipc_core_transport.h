#pragma once

#include "common/time/completer.h"
#include "core/kernel/core_log.h"
#include "core/kernel/ipc_bridge.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <deque>
#include <functional>
#include <string>

namespace quenzit {

// First byte of every frame the pipe server reports.
enum class IpcFrameType : unsigned char { ready = 0, connected = 1, disconnected = 2, data = 3, error = 4 };

// Reads the pipe server's frames and sends the app's messages. One per run; the kernel's
// connection state is its connected completion.
class IPCCoreTransport {
public:
    // The payload is handed over, without the frame's type byte and without a copy.
    using DataHandler = std::function<void(QByteArray payload)>;

    IPCCoreTransport(IpcBridge& bridge, std::string pipeName, CoreLogSink log);
    ~IPCCoreTransport();

    const std::string& pipeName() const { return pipeName_; }

    // Starts the pipe server; completes with true once it reports ready, false when it could not
    // start ("Failed to start IPC server: ..." is logged).
    QCoro::Task<bool> init();

    // The one listener of data payloads; payloads that came earlier are handed over at once.
    void setDataHandler(DataHandler handler);
    void setOnDisconnected(std::function<void()> callback) { onDisconnected_ = std::move(callback); }
    // Run by every connected frame.
    void setOnConnected(std::function<void()> callback) { onConnected_ = std::move(callback); }

    // Hands the message to the server without waiting for the write. Sent at once while the
    // kernel is connected, otherwise kept until it connects.
    void send(QByteArray message);

    // Completed while the kernel is connected; replaced by a fresh one when it goes away.
    Completer<bool> connectedCompleter() const { return connected_; }
    Completer<bool> readyCompleter() const { return ready_; }

    // Forgets the connection: a fresh, open connected completion.
    void disconnected();

    // Stops the pipe server and the reader.
    void close();

    // One frame from the server, in arrival order. A data frame's payload is the frame itself
    // with its first byte dropped: no copy of it is made while the frame is not shared.
    void handleFrame(QByteArray frame);

private:
    void flushOutbox();

    IpcBridge& bridge_;
    std::string pipeName_;
    CoreLogSink log_;
    bool reading_ = false;
    Completer<bool> connected_;
    Completer<bool> ready_;
    std::function<void()> onDisconnected_;
    std::function<void()> onConnected_;
    DataHandler dataHandler_;
    std::deque<QByteArray> unread_; // payloads before the data handler is set
    std::deque<QByteArray> outbox_; // messages waiting for the kernel to connect
};

} // namespace quenzit
