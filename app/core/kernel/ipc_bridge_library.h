#pragma once

#include "core/kernel/ipc_bridge.h"

#include <QLibrary>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

namespace quenzit {

// The pipe-server library, loaded by name and checked against the content hash the app was
// built with. Frames arrive on the library's thread and are posted to the thread that started
// the server.
class IpcBridgeLibrary final : public IpcBridge {
public:
    struct LoadResult {
        std::unique_ptr<IpcBridgeLibrary> library; // null on failure
        std::string error; // why loading failed, for the start-up error screen
    };

    // "IpcBridge" through the platform's library search.
    static QString defaultFileName();
    // The content hash this build expects.
    static std::int32_t expectedContentHash();

    // Loads the library, checks its hash and every entry point, then runs initApp once.
    static LoadResult load(
        const QString& fileName = defaultFileName(), std::int32_t expectedHash = expectedContentHash());

    // The library `main` loaded for this run, or null before that.
    static IpcBridgeLibrary* loaded();
    static void setLoaded(std::unique_ptr<IpcBridgeLibrary> library);

    ~IpcBridgeLibrary() override;

    std::optional<std::string> restartIpcServer(const std::string& pipeName, FrameHandler handler) override;
    std::optional<std::string> sendIpcMessage(const QByteArray& message) override;
    void stopIpcServer() override;

private:
    struct Api;
    struct Sink;

    IpcBridgeLibrary(std::unique_ptr<QLibrary> library, std::unique_ptr<Api> api);

    std::unique_ptr<QLibrary> library_;
    std::unique_ptr<Api> api_;
    std::unique_ptr<Sink> sink_;
};

} // namespace quenzit
