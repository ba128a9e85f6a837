/*
 * Builds the I/O runtime, lets the host prepare on it, then binds the listener and serves. The
 * calling thread joins the workers before returning, since their lambdas hold the local io by
 * reference.
 */
#include "service_runtime.h"

#include "../hub/caller_check.h"
#include "../hub/http_server.h"
#include "../hub/kernel_hub.h"
#include "../hub/route_table.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace quenzit::helper {

int runHelperService(
    const ServiceOptions& options, const std::function<bool(boost::asio::io_context&)>& prepare)
{
    // hardware_concurrency() may return 0 when the count is unknown, so one worker is the floor.
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    std::unique_ptr<boost::asio::io_context> io;
    try {
        io = std::make_unique<boost::asio::io_context>(static_cast<int>(workers));
    } catch (const std::exception&) {
        return 0; // no runtime: nothing is registered, reported or served
    }
    if (!prepare(*io))
        return 0;

    auto launcher = makeSystemProcessLauncher();
    KernelHub hub(HubSettings {options.expectedDigest}, *launcher);
    RouteTable routes(hub, options.port);
    ProcessCallerCheck callers(options.clientExecutable);
    ServerSettings settings;
    settings.port = options.port;
    HttpServer server(*io, routes, callers, settings);
    if (const std::string error = server.listen(); !error.empty()) {
        std::fprintf(stderr, "error binding to %s:%u: %s\n", settings.address.c_str(),
            static_cast<unsigned>(options.port), error.c_str());
        std::fflush(stderr);
        return 1;
    }
    // This comes after listen(), so port() can give the bound port even when options.port is 0.
    if (options.onListening)
        options.onListening(server.port());
    server.start();

    // A failure here is one the service cannot recover from: let it end the process.
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread serves too: 8 workers mean 7 pool threads.
    for (unsigned i = 1; i < workers; ++i)
        pool.emplace_back([&io] { io->run(); });
    io->run();
    for (auto& t : pool)
        t.join();
    return 0;
}

} // namespace quenzit::helper
