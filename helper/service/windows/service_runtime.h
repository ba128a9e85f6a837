#pragma once

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace quenzit::helper {

struct ServiceOptions {
    // The digest a kernel must have to be started, fixed when the service is built.
    std::string expectedDigest;
    std::uint16_t port = 47890;
    // The only program allowed to start, stop and read the kernel.
    std::filesystem::path clientExecutable;
    // Told the bound port once the listener is up.
    std::function<void(std::uint16_t)> onListening;
};

// What both hosts share: the multi-threaded runtime, the kernel hub and the loopback listener.
// `prepare` runs on the new runtime before serving (the Windows host registers its control handler
// and reports running there); when it returns false nothing is served and 0 is returned. Serving
// never ends by itself; a failure to bind is written to standard error and returns 1.
int runHelperService(
    const ServiceOptions& options, const std::function<bool(boost::asio::io_context&)>& prepare);

} // namespace quenzit::helper
