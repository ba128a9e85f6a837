// Stand-in for the pipe-server library. A local socket server (a named pipe on Windows) runs on a
// thread of its own; frames reach the app through its callback, on that thread, one at a time.
#include "quenzit/ipc_bridge.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

thread_local std::string lastError;

const char* fail(std::string text)
{
    lastError = std::move(text);
    return lastError.c_str();
}

// Lives on the server thread; every member is touched only there.
class PipeServer : public QObject {
public:
    PipeServer(QzIpcFrameCallback callback, void* context, std::atomic<bool>& kernelConnected)
        : callback_(callback)
        , context_(context)
        , kernelConnected_(kernelConnected)
    { }

    // Returns the empty text when listening, else the reason.
    std::string listen(const QString& name)
    {
        listener_ = new QLocalServer(this);
        // Only the signed-in user may open the pipe: an owner-only socket here, a user-only
        // access list on Windows.
        listener_->setSocketOptions(QLocalServer::UserAccessOption);
        if (!listener_->listen(name)) {
            if (listener_->serverError() != QAbstractSocket::AddressInUseError || isServed(name))
                return listener_->errorString().toStdString();
            // A socket file left behind by a run that ended abruptly: nobody answers on it.
            QLocalServer::removeServer(name);
            if (!listener_->listen(name))
                return listener_->errorString().toStdString();
        }
        QObject::connect(listener_, &QLocalServer::newConnection, this, [this] { accept(); });
        emitFrame(QzIpcFrameReady, nullptr, 0);
        return {};
    }

    void send(const QByteArray& message)
    {
        if (!kernel_) {
            emitError("no kernel connected; message dropped");
            return;
        }
        char header[QZ_IPC_WIRE_HEADER_SIZE];
        writeLength(header, static_cast<uint32_t>(message.size()));
        kernel_->write(header, sizeof header);
        kernel_->write(message);
    }

    // Closes everything without reporting: the app asked for it.
    void shutdown()
    {
        callback_ = nullptr;
        if (kernel_) {
            kernel_->disconnect(this);
            kernel_->abort();
            delete kernel_;
            kernel_ = nullptr;
        }
        kernelConnected_ = false;
        if (listener_)
            listener_->close();
    }

private:
    static bool isServed(const QString& name)
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        const bool served = probe.waitForConnected(200);
        probe.abort();
        return served;
    }

    static void writeLength(char* out, uint32_t length)
    {
        out[0] = static_cast<char>((length >> 24) & 0xff);
        out[1] = static_cast<char>((length >> 16) & 0xff);
        out[2] = static_cast<char>((length >> 8) & 0xff);
        out[3] = static_cast<char>(length & 0xff);
    }

    static uint32_t readLength(const char* in)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(in);
        return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8)
            | uint32_t(bytes[3]);
    }

    void accept()
    {
        while (QLocalSocket* socket = listener_->nextPendingConnection()) {
            if (kernel_) {
                // One kernel at a time; a second client is turned away.
                socket->abort();
                socket->deleteLater();
                emitError("a second kernel connection was refused");
                continue;
            }
            kernel_ = socket;
            inbox_.clear();
            QObject::connect(socket, &QLocalSocket::readyRead, this, [this] { read(); });
            QObject::connect(socket, &QLocalSocket::disconnected, this, [this, socket] { lost(socket); });
            kernelConnected_ = true;
            emitFrame(QzIpcFrameConnected, nullptr, 0);
            if (socket->bytesAvailable() > 0)
                read();
        }
    }

    void lost(QLocalSocket* socket)
    {
        if (socket != kernel_)
            return;
        kernel_ = nullptr;
        kernelConnected_ = false;
        socket->deleteLater();
        inbox_.clear();
        emitFrame(QzIpcFrameDisconnected, nullptr, 0);
    }

    void read()
    {
        if (!kernel_)
            return;
        inbox_.append(kernel_->readAll());
        qsizetype offset = 0;
        while (inbox_.size() - offset >= QZ_IPC_WIRE_HEADER_SIZE) {
            const uint32_t length = readLength(inbox_.constData() + offset);
            if (length > QZ_IPC_WIRE_MAX_MESSAGE) {
                emitError(
                    "kernel message too large (" + std::to_string(length) + " bytes); connection closed");
                inbox_.clear();
                kernel_->abort();
                return;
            }
            if (inbox_.size() - offset - QZ_IPC_WIRE_HEADER_SIZE < qsizetype(length))
                break;
            emitFrame(QzIpcFrameData, inbox_.constData() + offset + QZ_IPC_WIRE_HEADER_SIZE, length);
            offset += QZ_IPC_WIRE_HEADER_SIZE + length;
            if (!kernel_)
                return;
        }
        inbox_.remove(0, offset);
    }

    void emitError(const std::string& text) { emitFrame(QzIpcFrameError, text.data(), text.size()); }

    void emitFrame(QzIpcFrameType type, const char* payload, size_t size)
    {
        if (!callback_)
            return;
        frame_.resize(qsizetype(size + 1));
        frame_[0] = static_cast<char>(type);
        if (size > 0)
            std::memcpy(frame_.data() + 1, payload, size);
        callback_(context_, reinterpret_cast<const uint8_t*>(frame_.constData()), size + 1);
    }

    QzIpcFrameCallback callback_;
    void* context_;
    std::atomic<bool>& kernelConnected_;
    QLocalServer* listener_ = nullptr;
    QLocalSocket* kernel_ = nullptr;
    QByteArray inbox_;
    QByteArray frame_;
};

struct Bridge {
    std::mutex mutex; // start, stop and send may come from any thread
    std::unique_ptr<QThread> thread;
    PipeServer* server = nullptr; // owned by the server thread while it runs
    std::atomic<bool> kernelConnected {false};

    void stopLocked()
    {
        if (!thread)
            return;
        PipeServer* doomed = server;
        server = nullptr;
        QMetaObject::invokeMethod(
            doomed,
            [doomed] {
                doomed->shutdown();
                delete doomed;
            },
            Qt::BlockingQueuedConnection);
        thread->quit();
        thread->wait();
        thread.reset();
    }
};

Bridge& bridge();

// A process that ends normally with the server still running stops it on the way out, so that
// its socket goes with it and its thread is not torn down while it runs. The server thread takes
// no events once the application object is gone: the application's end stops it, and the exit
// handler covers a process that ends while the application object still exists.
void stopAtEnd()
{
    Bridge& b = bridge();
    std::lock_guard lock(b.mutex);
    b.stopLocked();
}

// Never destroyed: the app stops the server from its own static destructors, which may run after
// this library's would.
Bridge& bridge()
{
    static Bridge* const instance = [] {
        auto* made = new Bridge;
        qAddPostRoutine(stopAtEnd);
        std::atexit(stopAtEnd);
        return made;
    }();
    return *instance;
}

} // namespace

extern "C" {

int32_t ipcBridgeContentHash(void)
{
    return QZ_IPC_BRIDGE_REPORTED_HASH;
}

const char* initApp(void)
{
    return nullptr;
}

const char* restartIpcServer(const char* pipeName, QzIpcFrameCallback callback, void* context)
{
    if (!pipeName || !*pipeName)
        return fail("the pipe name is empty");
    if (!callback)
        return fail("no frame callback given");
    Bridge& b = bridge();
    std::lock_guard lock(b.mutex);
    b.stopLocked();

    auto thread = std::make_unique<QThread>();
    thread->setObjectName(QStringLiteral("IpcBridge"));
    thread->start();
    auto* server = new PipeServer(callback, context, b.kernelConnected);
    server->moveToThread(thread.get());

    std::string error;
    const QString name = QString::fromUtf8(pipeName);
    QMetaObject::invokeMethod(
        server, [&] { error = server->listen(name); }, Qt::BlockingQueuedConnection);
    b.thread = std::move(thread);
    b.server = server;
    if (!error.empty()) {
        b.stopLocked();
        return fail("cannot listen on " + std::string(pipeName) + ": " + error);
    }
    return nullptr;
}

const char* sendIpcMessage(const uint8_t* message, size_t size)
{
    if (size > QZ_IPC_WIRE_MAX_MESSAGE)
        return fail("message too large");
    Bridge& b = bridge();
    std::lock_guard lock(b.mutex);
    if (!b.server)
        return fail("the pipe server is not running");
    if (!b.kernelConnected)
        return fail("no kernel connected");
    QByteArray bytes(reinterpret_cast<const char*>(message), qsizetype(size));
    PipeServer* server = b.server;
    QMetaObject::invokeMethod(
        server, [server, bytes = std::move(bytes)] { server->send(bytes); }, Qt::QueuedConnection);
    return nullptr;
}

const char* stopIpcServer(void)
{
    Bridge& b = bridge();
    std::lock_guard lock(b.mutex);
    b.stopLocked();
    return nullptr;
}

} // extern "C"
