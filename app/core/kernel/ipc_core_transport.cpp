/*
 * Sorts the pipe server's frames by their first byte into completions, callbacks, log lines and
 * data payloads, and queues traffic in both directions until it can be passed on. A ready frame
 * lets init finish, and a connected frame completes connected_, which opens send and drains
 * outbox_. Payloads go to the data handler, or wait in unread_ until setDataHandler supplies one.
 */
#include "core/kernel/ipc_core_transport.h"

namespace quenzit {

IPCCoreTransport::IPCCoreTransport(IpcBridge& bridge, std::string pipeName, CoreLogSink log)
    : bridge_(bridge)
    , pipeName_(std::move(pipeName))
    , log_(std::move(log))
{ }

IPCCoreTransport::~IPCCoreTransport()
{
    if (reading_)
        bridge_.stopIpcServer();
}

QCoro::Task<bool> IPCCoreTransport::init()
{
    reading_ = true;
    if (auto error
        = bridge_.restartIpcServer(pipeName_, [this](QByteArray frame) { handleFrame(std::move(frame)); })) {
        // Cleared again on failure, so neither close nor the destructor stops a server that did
        // not start.
        reading_ = false;
        log_(LogLevel::error, "Failed to start IPC server: " + *error);
        co_return false;
    }
    co_await ready_.future();
    co_return true;
}

void IPCCoreTransport::setDataHandler(DataHandler handler)
{
    dataHandler_ = std::move(handler);
    // An empty handler leaves the queue as it is. Each payload leaves the queue before the handler
    // sees it, so it is handed over once.
    while (dataHandler_ && !unread_.empty()) {
        QByteArray payload = std::move(unread_.front());
        unread_.pop_front();
        dataHandler_(std::move(payload));
    }
}

void IPCCoreTransport::send(QByteArray message)
{
    if (!connected_.isCompleted()) {
        outbox_.push_back(std::move(message));
        return;
    }
    if (auto error = bridge_.sendIpcMessage(message))
        log_(LogLevel::error, "IPC error: " + *error);
}

void IPCCoreTransport::flushOutbox()
{
    // The connection is tested again for each message: if it is reset midway, the rest stay queued
    // for the next connected frame. A message whose send fails is logged and not queued again.
    while (!outbox_.empty() && connected_.isCompleted()) {
        QByteArray message = std::move(outbox_.front());
        outbox_.pop_front();
        if (auto error = bridge_.sendIpcMessage(message))
            log_(LogLevel::error, "IPC error: " + *error);
    }
}

void IPCCoreTransport::disconnected()
{
    connected_ = Completer<bool>();
}

void IPCCoreTransport::close()
{
    if (reading_)
        bridge_.stopIpcServer();
    reading_ = false;
    // Fresh completions let a later init wait for a new ready frame. The data handler and both
    // callbacks are kept.
    ready_ = Completer<bool>();
    connected_ = Completer<bool>();
    outbox_.clear();
    unread_.clear();
}

void IPCCoreTransport::handleFrame(QByteArray frame)
{
    // An empty frame has no type byte to read.
    if (frame.isEmpty())
        return;
    const auto type = static_cast<unsigned char>(frame.front());
    switch (type) {
    case static_cast<unsigned char>(IpcFrameType::ready):
        log_(LogLevel::info, "IPC Ready");
        ready_.safeComplete(true);
        return;
    case static_cast<unsigned char>(IpcFrameType::connected):
        log_(LogLevel::info, "IPC Connected");
        // The order matters: flushOutbox sends nothing until connected_ is complete, and it runs
        // before the callback so that queued messages go ahead of those the callback sends.
        connected_.safeComplete(true);
        flushOutbox();
        if (onConnected_)
            onConnected_();
        return;
    case static_cast<unsigned char>(IpcFrameType::disconnected):
        log_(LogLevel::info, "IPC Disconnected");
        // Replaced before the callback runs, so a message sent from it is queued rather than
        // written.
        connected_ = Completer<bool>();
        if (onDisconnected_)
            onDisconnected_();
        return;
    case static_cast<unsigned char>(IpcFrameType::data): {
        // Dropping the first byte of an unshared array moves its start instead of its bytes.
        frame.remove(0, 1);
        if (dataHandler_)
            dataHandler_(std::move(frame));
        else
            unread_.push_back(std::move(frame));
        return;
    }
    case static_cast<unsigned char>(IpcFrameType::error):
        log_(LogLevel::error, "IPC error: " + frame.mid(1).toStdString());
        return;
    default:
        log_(LogLevel::warning, "IPC unknown frame type: " + std::to_string(type));
        return;
    }
}

} // namespace quenzit
