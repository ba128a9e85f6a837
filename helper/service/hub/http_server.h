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
    int backlog = 128;
    // A connection that neither sends nor takes bytes for this long is closed, so idle callers
    // cannot hold the service's sockets forever.
    std::chrono::milliseconds idleTimeout {30000};
    std::size_t bodyLimit = 64 * 1024;
};

// The loopback HTTP/1.x listener: accepts connections, reads requests one after another on each,
// and hands them to the route table.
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

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace quenzit::helper
