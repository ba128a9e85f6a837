#include "core/kernel/ipc_bridge_library.h"

#include "quenzit/ipc_bridge.h"

#include <QMetaObject>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace quenzit {

struct IpcBridgeLibrary::Api {
    decltype(&::ipcBridgeContentHash) contentHash = nullptr;
    decltype(&::initApp) initApp = nullptr;
    decltype(&::restartIpcServer) restart = nullptr;
    decltype(&::sendIpcMessage) send = nullptr;
    decltype(&::stopIpcServer) stop = nullptr;
};

// Lives on the thread that started the server. Frames arrive on the library's thread and wait in
// an inbox; the receiving thread takes them in passes of up to kPassFrames (a burst costs one
// posted event, not one per frame, and drawing gets its turn between passes). A receiver that
// falls behind holds the library's reader back once kInboxFrames wait: unread frames then stay in
// the pipe and with the sender instead of piling up in this process without bound.
struct IpcBridgeLibrary::Sink {
    static constexpr std::size_t kInboxFrames = 4096;
    static constexpr std::size_t kPassFrames = 128;

    QObject receiver;
    FrameHandler handler;
    std::mutex mutex;
    std::condition_variable roomMade;
    std::deque<QByteArray> inbox;
    bool posted = false;
    bool closing = false;
    // Cleared when the sink goes: a handler may restart or stop the server mid-pass.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    ~Sink() { *alive = false; }

    static void deliver(void* context, const uint8_t* frame, size_t size)
    {
        auto* sink = static_cast<Sink*>(context);
        QByteArray bytes(reinterpret_cast<const char*>(frame), qsizetype(size));
        std::unique_lock lock(sink->mutex);
        sink->roomMade.wait(lock, [sink] { return sink->closing || sink->inbox.size() < kInboxFrames; });
        if (sink->closing)
            return;
        sink->inbox.push_back(std::move(bytes));
        if (std::exchange(sink->posted, true))
            return;
        lock.unlock();
        sink->post();
    }

    void post()
    {
        QMetaObject::invokeMethod(
            &receiver, [this] { takePass(); }, Qt::QueuedConnection);
    }

    void takePass()
    {
        std::vector<QByteArray> frames;
        bool more = false;
        {
            std::lock_guard lock(mutex);
            const std::size_t count = std::min(inbox.size(), kPassFrames);
            frames.assign(std::make_move_iterator(inbox.begin()),
                std::make_move_iterator(inbox.begin() + static_cast<std::ptrdiff_t>(count)));
            inbox.erase(inbox.begin(), inbox.begin() + static_cast<std::ptrdiff_t>(count));
            more = !inbox.empty();
            posted = more;
        }
        roomMade.notify_all();
        const std::shared_ptr<bool> living = alive;
        const FrameHandler deliverTo = handler;
        for (QByteArray& frame : frames) {
            if (!*living)
                return;
            deliverTo(std::move(frame));
        }
        // After this pass's own follow-up work, which it posted meanwhile.
        if (more && *living)
            post();
    }

    // Lets a reader waiting for room go before the library's thread is stopped.
    void close()
    {
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        roomMade.notify_all();
    }
};

namespace {

std::unique_ptr<IpcBridgeLibrary>& loadedLibrary()
{
    static std::unique_ptr<IpcBridgeLibrary> library;
    return library;
}

std::optional<std::string> errorText(const char* error)
{
    if (!error)
        return std::nullopt;
    return std::string(error);
}

} // namespace

QString IpcBridgeLibrary::defaultFileName()
{
    return QStringLiteral("IpcBridge");
}

std::int32_t IpcBridgeLibrary::expectedContentHash()
{
    return QUENZIT_IPC_BRIDGE_HASH;
}

IpcBridgeLibrary::LoadResult IpcBridgeLibrary::load(const QString& fileName, std::int32_t expectedHash)
{
    auto library = std::make_unique<QLibrary>(fileName);
    if (!library->load())
        return {nullptr, "cannot load the pipe-server library: " + library->errorString().toStdString()};

    auto api = std::make_unique<Api>();
    std::string missing;
    auto resolve = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library->resolve(name));
        if (!slot)
            missing += missing.empty() ? name : std::string(", ") + name;
    };
    resolve(api->contentHash, QZ_IPC_BRIDGE_SYMBOL_HASH);
    resolve(api->initApp, QZ_IPC_BRIDGE_SYMBOL_INIT);
    resolve(api->restart, QZ_IPC_BRIDGE_SYMBOL_RESTART);
    resolve(api->send, QZ_IPC_BRIDGE_SYMBOL_SEND);
    resolve(api->stop, QZ_IPC_BRIDGE_SYMBOL_STOP);
    if (!missing.empty())
        return {nullptr, "the pipe-server library lacks " + missing};

    const std::int32_t hash = api->contentHash();
    if (hash != expectedHash) {
        return {nullptr,
            "the pipe-server library does not match this build (content hash " + std::to_string(hash)
                + ", expected " + std::to_string(expectedHash) + ")"};
    }
    if (const char* error = api->initApp())
        return {nullptr, std::string("the pipe-server library failed to start: ") + error};
    return {std::unique_ptr<IpcBridgeLibrary>(new IpcBridgeLibrary(std::move(library), std::move(api))), {}};
}

IpcBridgeLibrary* IpcBridgeLibrary::loaded()
{
    return loadedLibrary().get();
}

void IpcBridgeLibrary::setLoaded(std::unique_ptr<IpcBridgeLibrary> library)
{
    loadedLibrary() = std::move(library);
}

IpcBridgeLibrary::IpcBridgeLibrary(std::unique_ptr<QLibrary> library, std::unique_ptr<Api> api)
    : library_(std::move(library))
    , api_(std::move(api))
{ }

IpcBridgeLibrary::~IpcBridgeLibrary()
{
    stopIpcServer();
    // The library stays mapped: its threads are gone, but Qt may still hold its metadata.
}

std::optional<std::string> IpcBridgeLibrary::restartIpcServer(
    const std::string& pipeName, FrameHandler handler)
{
    // Stop first, so no frame of the old server reaches the new handler.
    if (sink_)
        sink_->close();
    api_->stop();
    sink_ = std::make_unique<Sink>();
    sink_->handler = std::move(handler);
    return errorText(api_->restart(pipeName.c_str(), &Sink::deliver, sink_.get()));
}

std::optional<std::string> IpcBridgeLibrary::sendIpcMessage(const QByteArray& message)
{
    return errorText(
        api_->send(reinterpret_cast<const uint8_t*>(message.constData()), size_t(message.size())));
}

void IpcBridgeLibrary::stopIpcServer()
{
    if (!sink_)
        return;
    sink_->close();
    api_->stop();
    // Frames already posted die with the receiver.
    sink_.reset();
}

} // namespace quenzit
