#pragma once

#include "caller_check.h"
#include "route_table.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quenzit::helper {

struct ServerSettings {
    std::string address = "127.0.0.1";
    std::uint16_t port = 47890; // 0 picks a free port
    // Bursts of connections wait in the queue instead of being dropped and retried a second later.
    int backlog = boost::asio::socket_base::max_listen_connections;
    // Looking up who is calling reads the system's tables; at most this many run at once.
    unsigned lookupThreads = 2;
    // A connection that neither sends nor takes bytes for this long is closed, so idle callers
    // cannot hold the service's sockets forever.
    std::chrono::milliseconds idleTimeout {30000};
    std::size_t bodyLimit = 64 * 1024;
};

// The loopback HTTP/1.x listener: accepts connections, reads requests one after another on each,
// and hands them to the route table. The network threads only parse and answer what needs no
// lookup; identifying the caller runs on a small pool of its own and starting or stopping the
// kernel on one more thread, so /ping answers at once whatever is queued behind the kernel.
class HttpServer {
public:
    HttpServer(
        boost::asio::io_context& io, RouteTable& routes, CallerCheck& callers, ServerSettings settings);
    ~HttpServer();

    // Binds and listens; the failure's text on error, empty on success.
    std::string listen();
    // The bound port (the chosen one when the settings asked for 0).
    std::uint16_t port() const;
    // Starts accepting; connections run as tasks of the io_context.
    void start();

    struct WorkPools;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    std::shared_ptr<WorkPools> pools_; // sessions see it weakly, so it ends with the server
};

} // namespace quenzit::helper
