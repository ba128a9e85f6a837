#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenzit::helper {

// One end of a loopback IPv4 TCP connection.
struct Endpoint {
    std::uint32_t address = 0; // host byte order, 127.0.0.1 is 0x7F000001
    std::uint16_t port = 0;
};

// Decides whether the process on the other end of a connection is the client application.
class CallerCheck {
public:
    virtual ~CallerCheck() = default;
    // `peer` is the caller's end, `local` the service's end of the same connection.
    virtual bool isClient(const Endpoint& peer, const Endpoint& local) = 0;
};

// The executables of the processes that hold the caller's end of the connection (the TCP table
// and the process image on Windows, /proc here); nothing when no process can be found.
std::optional<std::vector<std::filesystem::path>> peerExecutables(
    const Endpoint& peer, const Endpoint& local);

// Accepts a caller only when every process holding its socket runs `clientExecutable`.
class ProcessCallerCheck final : public CallerCheck {
public:
    explicit ProcessCallerCheck(std::filesystem::path clientExecutable);
    bool isClient(const Endpoint& peer, const Endpoint& local) override;

    const std::filesystem::path& clientExecutable() const { return client_; }

private:
    std::filesystem::path client_;
};

// The running program's own executable.
std::filesystem::path ownExecutable();

// `configured` taken relative to the folder of the service's executable unless it is absolute.
std::filesystem::path resolveBesideService(const std::filesystem::path& configured);

} // namespace quenzit::helper
