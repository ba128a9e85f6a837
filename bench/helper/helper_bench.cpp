// Loopback /ping round trips with 8 concurrent clients, and the file digest of a 64 MB file beside
// the system's sha256sum on the same file.
#include "service/hub/caller_check.h"
#include "service/hub/held_file.h"
#include "service/hub/http_server.h"
#include "service/hub/kernel_hub.h"
#include "service/hub/route_table.h"

#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace quenzit::helper;
namespace asio = boost::asio;
namespace http = boost::beast::http;

// One service for the whole run, on a free port.
struct PingService {
    // Members are built in declaration order, which matters here: the hub takes the launcher, and
    // the routes take the hub.
    PingService()
        : launcher(makeSystemProcessLauncher())
        , hub(HubSettings {std::string(64, 'f')}, *launcher)
        , routes(hub, 0)
        , callers(ownExecutable())
    {
        ServerSettings settings;
        // Port 0 lets the system pick a free port; clients read the real one from server->port()
        // after listen().
        settings.port = 0;
        server = std::make_unique<HttpServer>(io, routes, callers, settings);
        if (!server->listen().empty())
            std::abort();
        // io.run() returns once the context has no work, so the threads are started only after the
        // server.
        server->start();
        // hardware_concurrency() may return 0 when the count is unknown; the floor of 2 still
        // gives the service threads to run on.
        const unsigned n = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            threads.emplace_back([this] { io.run(); });
    }

    std::unique_ptr<ProcessLauncher> launcher;
    KernelHub hub;
    RouteTable routes;
    ProcessCallerCheck callers;
    asio::io_context io;
    std::unique_ptr<HttpServer> server;
    std::vector<std::thread> threads;
};

// All eight benchmark threads may arrive here at once: the static's initialization lets one build
// the service while the others wait.
PingService& service()
{
    static auto* s = new PingService; // lives until the process ends, like the real service
    return *s;
}

// Each benchmark thread runs this with its own socket, connected before the timed loop, so the
// figure covers requests over one kept-open connection.
void BM_PingRoundTrip(benchmark::State& state)
{
    const auto port = service().server->port();
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port));
    const std::string request = "GET /ping HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    // Kept across iterations because a read may take in bytes past the current reply, which the
    // next read needs.
    boost::beast::flat_buffer buffer;
    for (auto _ : state) {
        asio::write(socket, asio::buffer(request));
        http::response<http::string_body> res;
        http::read(socket, buffer, res);
        if (res.body().size() != 64)
            state.SkipWithError("unexpected reply");
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time, since a client spends much of a trip waiting on the server's threads.
BENCHMARK(BM_PingRoundTrip)->Threads(8)->UseRealTime()->MinTime(1.0);

constexpr std::size_t kFileBytes = 64u << 20;

const std::filesystem::path& bigFile()
{
    static const std::filesystem::path path = [] {
        auto p
            = std::filesystem::temp_directory_path() / ("quenzit-helper-bench-" + std::to_string(::getpid()));
        std::ofstream out(p, std::ios::binary);
        std::mt19937_64 rng(42);
        // 65,536 words of 8 bytes make 512 KiB, so 128 writes give exactly 64 MiB.
        std::vector<std::uint64_t> block(1 << 16);
        for (std::size_t written = 0; written < kFileBytes; written += block.size() * 8) {
            for (auto& w : block)
                w = rng();
            out.write(
                reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
        std::atexit([] { std::filesystem::remove(bigFile()); });
        return p;
    }();
    return path;
}

// Calling bigFile() before the loop keeps the file's creation out of the timing.
void BM_FileDigest64MB(benchmark::State& state)
{
    const std::string path = bigFile().string();
    for (auto _ : state)
        benchmark::DoNotOptimize(fileDigest(path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_FileDigest64MB)->Unit(benchmark::kMillisecond);

void BM_Sha256sumTool64MB(benchmark::State& state)
{
    const std::string command = "sha256sum '" + bigFile().string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sha256sum failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
// The hashing runs in a child process, whose CPU time this thread's clock would miss; wall time
// also includes starting the shell and the tool.
BENCHMARK(BM_Sha256sumTool64MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
