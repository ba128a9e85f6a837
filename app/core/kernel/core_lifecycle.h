#pragma once

#include <QCoro/QCoroTask>

#include <string>

namespace quenzit {

// Starting and stopping the kernel process, as the kernel facade hands it on. CoreRunner is the
// app's one implementation.
class CoreLifecycle {
public:
    virtual ~CoreLifecycle() = default;

    // Starts the kernel and waits for it: the empty text once it is connected, otherwise why not.
    virtual QCoro::Task<std::string> preload() = 0;
    // Stops the kernel and releases every waiting call; with `isUser` it also waits, bounded, for
    // the kernel's disconnect (false when none came).
    virtual QCoro::Task<bool> shutdown(bool isUser) = 0;
    // Shutdown without waiting for the disconnect, then the pipe server stops.
    virtual QCoro::Task<bool> destroy() = 0;
};

} // namespace quenzit
