#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quenzit {

// A process listening on a TCP port.
struct PortListener {
    std::uint32_t processId = 0;
    std::optional<QString> executable; // none when the process image cannot be read
};

// The processes listening on TCP `port` where a connection to 127.0.0.1 would land (the loopback
// or the wildcard address). Nothing when the platform cannot tell, or when a listening socket's
// process cannot be found. Windows reads the TCP table and the process image; Linux the socket
// tables and process folders under /proc.
std::optional<std::vector<PortListener>> loopbackListeners(std::uint16_t port);

// The process id of the running helper service as the service manager reports it (Windows); none
// elsewhere or when it is not running.
std::optional<std::uint32_t> helperServiceProcessId();

// Decides whether the process behind the helper service's port is the installed service.
class HelperListenerCheck {
public:
    virtual ~HelperListenerCheck() = default;
    virtual bool isInstalledService(std::uint16_t port) = 0;
};

// Trusts the port only when every process listening on it runs `serviceExecutable`, or, where its
// image cannot be read (a service of another account), is the helper service's own process.
class ProcessListenerCheck final : public HelperListenerCheck {
public:
    explicit ProcessListenerCheck(QString serviceExecutable)
        : serviceExecutable_(std::move(serviceExecutable))
    { }
    bool isInstalledService(std::uint16_t port) override;

private:
    QString serviceExecutable_;
};

} // namespace quenzit
