#pragma once

#ifndef _WIN32

#include "service_host.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenzit::helper {

struct ForegroundOptions {
    std::uint16_t port = 47890;
    std::filesystem::path client;
};

// Reads "--port N" (0 picks a free port) and "--client PATH"; the error text on bad options.
std::optional<ForegroundOptions> parseForegroundOptions(
    const std::vector<std::string>& args, const std::filesystem::path& defaultClient, std::string& error);

// Serves in the foreground, prints "listening on 127.0.0.1:<port>" once bound, and ends at once
// with exit code 0 on SIGTERM or SIGINT, leaving a started kernel running, as the Windows service
// does on its stop control.
class ForegroundHost final : public ServiceHost {
public:
    ForegroundHost(std::vector<std::string> args, std::string expectedDigest);
    int run() override;

private:
    std::vector<std::string> args_;
    std::string expectedDigest_;
};

} // namespace quenzit::helper

#endif
