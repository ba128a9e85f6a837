/*
 * Loads the pipe-server library at run time, checks that it fits this build and wraps its C
 * functions. load() gives an instance or an error text, and setLoaded() makes one available to the
 * whole process. Frames from the running server are copied and queued to the thread that started
 * it, through a sink object that lives from one start to the next stop or restart.
 */
#include "core/ipc_bridge_library.h"

#include "quenzit/ipc_bridge.h"

#include <QMetaObject>

namespace quenzit {

// The pointer types are taken from the header's declarations, so a changed signature there changes
// them too. load() fills every slot before an instance exists.
struct IpcBridgeLibrary::Api {
    decltype(&::ipcBridgeContentHash) contentHash = nullptr;
    decltype(&::initApp) initApp = nullptr;
    decltype(&::restartIpcServer) restart = nullptr;
    decltype(&::sendIpcMessage) send = nullptr;
    decltype(&::stopIpcServer) stop = nullptr;
};

// Lives on the thread that started the server; frames are posted to it.
struct IpcBridgeLibrary::Sink {
    QObject receiver;
    FrameHandler handler;

    static void deliver(void* context, const uint8_t* frame, size_t size)
    {
        auto* sink = static_cast<Sink*>(context);
        // The bytes are copied because the handler runs later, from the receiver's event loop,
        // when the frame's buffer may be gone.
        QByteArray bytes(reinterpret_cast<const char*>(frame), qsizetype(size));
        QMetaObject::invokeMethod(
            &sink->receiver, [sink, bytes = std::move(bytes)] { sink->handler(bytes); },
            Qt::QueuedConnection);
    }
};

namespace {

std::unique_ptr<IpcBridgeLibrary>& loadedLibrary()
{
    static std::unique_ptr<IpcBridgeLibrary> library;
    return library;
}

// A null pointer means success and becomes nullopt; other text is copied into a string of its own.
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
    // Collects the names of all absent symbols instead of stopping at the first, so the error can
    // read "lacks a, b".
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

    // Compared before initApp(), so a library from another build is never started.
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

// Replacing a library destroys the previous one, which stops its server and leaves pointers
// obtained from loaded() dangling.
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
    api_->stop();
    // The new receiver belongs to the calling thread, which therefore needs an event loop for
    // frames to arrive. The sink is kept even if the restart fails, so stopIpcServer() still calls
    // stop.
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
    // No sink means no start since the last stop, so repeated calls do nothing.
    if (!sink_)
        return;
    // Must come before the sink is freed: the server holds a raw pointer to it.
    api_->stop();
    // Frames already posted die with the receiver.
    sink_.reset();
}

} // namespace quenzit
