#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>

namespace quenzit {

// The four calls the app makes of the pipe-server library. Errors come back as text, never as
// exceptions.
class IpcBridge {
public:
    // Receives every frame, on the thread that started the server. The frame is handed over (a
    // connections report is megabytes): the receiver owns it and may cut it up without a copy.
    using FrameHandler = std::function<void(QByteArray frame)>;

    virtual ~IpcBridge() = default;

    virtual std::optional<std::string> restartIpcServer(const std::string& pipeName, FrameHandler handler)
        = 0;
    virtual std::optional<std::string> sendIpcMessage(const QByteArray& message) = 0;
    virtual void stopIpcServer() = 0;
};

} // namespace quenzit
