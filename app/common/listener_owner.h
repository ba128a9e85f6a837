#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quenzit {

// The executables of the processes listening on TCP `port` where a connection to 127.0.0.1 would
// land (the loopback or the wildcard address). Nothing when the platform cannot tell, or when a
// listener's process cannot be identified. Windows reads the TCP table and the process image;
// Linux the socket tables and process folders under /proc.
std::optional<std::vector<QString>> loopbackListenerExecutables(std::uint16_t port);

// Decides whether the process behind the helper service's port is the installed service.
class HelperListenerCheck {
public:
    virtual ~HelperListenerCheck() = default;
    virtual bool isInstalledService(std::uint16_t port) = 0;
};

// Trusts the port only when every process listening on it runs `serviceExecutable`.
class ProcessListenerCheck final : public HelperListenerCheck {
public:
    explicit ProcessListenerCheck(QString serviceExecutable) : serviceExecutable_(std::move(serviceExecutable)) {}
    bool isInstalledService(std::uint16_t port) override;

private:
    QString serviceExecutable_;
};

} // namespace quenzit
