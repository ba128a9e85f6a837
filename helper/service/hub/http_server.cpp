/*
 * Accepts TCP connections and serves HTTP on them, one request at a time per connection. A request
 * the route table cannot answer at once goes to the lookup pool for the caller check and, for some
 * requests of an accepted client, on to the single kernel thread; the reply is then posted back to
 * the connection's strand, written, and followed by the next read. Sessions hold the pools weakly,
 * so the server's destructor decides when these end. listen() has to succeed before start(), and
 * the route table and caller check are held by reference, so they must outlive the sessions.
 */
#include "http_server.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <ctime>
#include <optional>

namespace quenzit::helper {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct HttpServer::WorkPools {
    explicit WorkPools(unsigned lookupThreads)
        : lookups(std::max(1u, lookupThreads))
    { }
    void stop()
    {
        // Both pools are stopped before either is joined, so neither begins more queued work while
        // the other is being waited for.
        lookups.stop();
        kernel.stop();
        lookups.join();
        kernel.join();
    }

    asio::thread_pool lookups;
    // Starts and stops run one at a time anyway; one thread keeps them from taking the others.
    asio::thread_pool kernel {1};
};

namespace {

std::string httpDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    // HTTP dates need English names whatever the locale, hence the fixed tables. tm_wday and
    // tm_mon count from 0 and tm_year from 1900, so tm_mon 0 gives Jan and tm_year 124 gives 2024.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char out[40];
    std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
        kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return out;
}

// An IPv4-mapped IPv6 address is reduced to its IPv4 number in host byte order; a pure IPv6
// address leaves the number at 0.
Endpoint toEndpoint(const tcp::endpoint& e)
{
    Endpoint out;
    if (e.address().is_v4())
        out.address = e.address().to_v4().to_uint();
    else if (e.address().is_v6() && e.address().to_v6().is_v4_mapped())
        out.address = asio::ip::make_address_v4(asio::ip::v4_mapped, e.address().to_v6()).to_uint();
    out.port = e.port();
    return out;
}

// Keeps an absent header (nothing) apart from one that is present but empty.
std::optional<std::string> header(const http::request<http::string_body>& req, http::field field)
{
    const auto it = req.find(field);
    if (it == req.end())
        return std::nullopt;
    return std::string(it->value());
}

// One connection, kept alive by the shared pointers in its pending handlers and posted tasks; when
// the last of them goes, the session and its socket go too. The next read starts only after the
// previous reply is written, so requests on one connection never overlap.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, RouteTable& routes, CallerCheck& callers, const ServerSettings& settings,
        std::weak_ptr<HttpServer::WorkPools> pools)
        : stream_(std::move(socket))
        , routes_(routes)
        , callers_(callers)
        , settings_(settings)
        , pools_(std::move(pools))
    { }

    void run()
    {
        beast::error_code ec;
        // The endpoints are stored here so that the lookup thread can use them without touching
        // the socket. A failure leaves an endpoint with address and port 0.
        peer_ = stream_.socket().remote_endpoint(ec);
        local_ = stream_.socket().local_endpoint(ec);
        read();
    }

private:
    void read()
    {
        // A parser handles a single message, so each request gets a new one. buffer_ is kept
        // because it may already hold the start of the next request.
        parser_.emplace();
        parser_->body_limit(settings_.bodyLimit);
        stream_.expires_after(settings_.idleTimeout);
        http::async_read(
            stream_, buffer_, *parser_, beast::bind_front_handler(&Session::onRead, shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t)
    {
        // The peer has gone, stayed idle too long or the operation was cancelled, so there is no
        // one to send an error reply to.
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::eof
            || ec == asio::error::connection_reset || ec == asio::error::operation_aborted) {
            close();
            return;
        }
        if (ec) {
            // The HTTP layer answers malformed and oversized requests itself and ends the connection.
            if (ec == http::error::body_limit)
                replyAndClose(413, "Request body too large");
            else if (parser_->is_header_done())
                replyAndClose(400, "Request body read error: " + ec.message());
            else
                replyAndClose(400, "Bad request: " + ec.message());
            return;
        }

        const auto& req = parser_->get();
        HelperRequest request;
        request.method = std::string(req.method_string());
        request.target = std::string(req.target());
        request.host = header(req, http::field::host);
        request.origin = header(req, http::field::origin);
        request.contentType = header(req, http::field::content_type);
        request.body = req.body();
        const unsigned version = req.version();
        const bool keepAlive = req.keep_alive();

        // These replies are written directly on the strand, before any caller check.
        if (auto reply = routes_.immediateReply(request)) {
            write(*reply, version, keepAlive);
            return;
        }
        // Who holds a connection's socket can only change by handing it over, so a connection
        // refused once stays refused without another lookup.
        if (refused_) {
            write(routes_.kernelReply(request, false), version, keepAlive);
            return;
        }
        const auto pools = pools_.lock();
        if (!pools) {
            close(); // the server is shutting down
            return;
        }
        // Looking up processes can take a while, so it runs off the io_context's threads. The
        // lambda is mutable so that the request, body included, can be moved on instead of copied.
        asio::post(pools->lookups,
            [self = shared_from_this(), request = std::move(request), version, keepAlive]() mutable {
                self->identifyAndServe(std::move(request), version, keepAlive);
            });
    }

    // Runs on the lookup pool.
    void identifyAndServe(HelperRequest request, unsigned version, bool keepAlive)
    {
        const bool client = callers_.isClient(toEndpoint(peer_), toEndpoint(local_));
        // Only an accepted client's request reaches the kernel thread. Its other requests are
        // answered here on the lookup thread, as are refused callers, for whom kernelReply gets
        // false and the connection is marked refused.
        if (client && RouteTable::waitsForKernel(request)) {
            // If the pools are gone the request is dropped unanswered, and releasing the last
            // reference to the session closes the connection.
            if (const auto pools = pools_.lock()) {
                asio::post(pools->kernel,
                    [self = shared_from_this(), request = std::move(request), version, keepAlive] {
                        self->finish(self->routes_.kernelReply(request, true), version, keepAlive, false);
                    });
            }
            return;
        }
        finish(routes_.kernelReply(request, client), version, keepAlive, !client);
    }

    // Back on the connection's strand with the reply.
    void finish(HelperReply reply, unsigned version, bool keepAlive, bool refused)
    {
        // stream_ and refused_ belong to the strand, so pool threads post here instead of writing
        // themselves. The flag is set before the write, so the next request on this connection
        // already sees it, and the `||` keeps it set for good.
        asio::post(stream_.get_executor(),
            [self = shared_from_this(), reply = std::move(reply), version, keepAlive, refused] {
                self->refused_ = self->refused_ || refused;
                self->write(reply, version, keepAlive);
            });
    }

    void write(const HelperReply& reply, unsigned version, bool keepAlive)
    {
        // The asynchronous write refers to the response after this method has returned, so the
        // handler holds a shared pointer to it.
        auto res = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(reply.status), version);
        res->set(http::field::content_type, reply.contentType);
        res->set(http::field::date, httpDate());
        res->body() = reply.body;
        res->keep_alive(keepAlive);
        // Derives Content-Length from the body, so it must come after the body is assigned.
        res->prepare_payload();
        // Restarts the timer for the write; otherwise it would run on what the read had left.
        stream_.expires_after(settings_.idleTimeout);
        http::async_write(
            stream_, *res, [self = shared_from_this(), res, keepAlive](beast::error_code ec, std::size_t) {
                if (ec || !keepAlive) {
                    self->close();
                    return;
                }
                self->read();
            });
    }

    void replyAndClose(unsigned status, std::string body)
    {
        // 11 is Beast's number for HTTP/1.1, used because the failed request may not have a usable
        // version. Passing false for keepAlive closes the connection once the reply is written.
        write(HelperReply {status, kTextUtf8, std::move(body)}, 11, false);
    }

    void close()
    {
        beast::error_code ec;
        // Ends the sending side before closing. Errors are ignored because the peer may already
        // have disconnected.
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.socket().close(ec);
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    RouteTable& routes_;
    CallerCheck& callers_;
    const ServerSettings settings_;
    std::weak_ptr<HttpServer::WorkPools> pools_;
    tcp::endpoint peer_; // both set before the first read and only read afterwards
    tcp::endpoint local_;
    bool refused_ = false; // on the connection's strand
};

} // namespace

// The accept loop's state, shared with its pending handlers so that the acceptor and timer stay
// valid if a handler runs after HttpServer is gone.
struct HttpServer::Impl : std::enable_shared_from_this<HttpServer::Impl> {
    Impl(asio::io_context& io, RouteTable& routes, CallerCheck& callers, ServerSettings settings)
        : io(io)
        , acceptor(io)
        , retry(io)
        , routes(routes)
        , callers(callers)
        , settings(std::move(settings))
    { }

    void accept()
    {
        // Every socket gets its own strand, so the handlers of one session do not run at the same
        // time even when several threads run the io_context.
        acceptor.async_accept(
            asio::make_strand(io), [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
                self->onAccept(ec, std::move(socket));
            });
    }

    void onAccept(beast::error_code ec, tcp::socket socket)
    {
        // Closing the acceptor cancels the pending accept; returning without a new one ends the
        // loop.
        if (ec == asio::error::operation_aborted && !acceptor.is_open())
            return;
        if (ec) {
            // Only the one incoming connection was lost, so the next accept can start at once.
            if (ec == asio::error::connection_reset || ec == asio::error::connection_aborted
                || ec == asio::error::connection_refused) {
                accept();
                return;
            }
            // Out of descriptors or similar: give the system a moment before the next try.
            retry.expires_after(std::chrono::seconds(1));
            retry.async_wait([self = shared_from_this()](beast::error_code) { self->accept(); });
            return;
        }
        beast::error_code ignored;
        // Sends small replies without waiting to merge them; a failure costs only some delay, so
        // it is ignored.
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<Session>(std::move(socket), routes, callers, settings, pools)->run();
        accept();
    }

    asio::io_context& io;
    tcp::acceptor acceptor;
    asio::steady_timer retry;
    RouteTable& routes;
    CallerCheck& callers;
    ServerSettings settings;
    std::weak_ptr<HttpServer::WorkPools> pools;
};

HttpServer::HttpServer(
    asio::io_context& io, RouteTable& routes, CallerCheck& callers, ServerSettings settings)
    : impl_(std::make_shared<Impl>(io, routes, callers, settings))
    , pools_(std::make_shared<WorkPools>(settings.lookupThreads))
{
    // Each accepted session copies this weak pointer, so it has to be set before start().
    impl_->pools = pools_;
}

HttpServer::~HttpServer()
{
    beast::error_code ec;
    // Closed first, so that no new connections are taken while the pools wind down.
    impl_->acceptor.close(ec);
    // Work under way finishes; queued work is dropped with its connections.
    pools_->stop();
}

std::string HttpServer::listen()
{
    beast::error_code ec;
    const auto address = asio::ip::make_address_v4(impl_->settings.address, ec);
    if (ec)
        return ec.message();
    const tcp::endpoint endpoint(address, impl_->settings.port);
    auto& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
#ifdef _WIN32
    // Exclusive use: no other program may bind the same address and read the requests.
    if (!ec) {
        BOOL on = TRUE;
        if (::setsockopt(acceptor.native_handle(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                reinterpret_cast<const char*>(&on), sizeof on)
            != 0)
            ec.assign(::WSAGetLastError(), asio::error::get_system_category());
    }
#else
    // A restart must not wait for connections of the previous process to time out.
    if (!ec)
        acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
#endif
    // The address options above must be set before bind to take effect. Each step runs only while
    // ec is clear, so ec keeps the first failure, whose message is returned; empty text means
    // success.
    if (!ec)
        acceptor.bind(endpoint, ec);
    if (!ec)
        acceptor.listen(impl_->settings.backlog, ec);
    if (!ec)
        acceptor.non_blocking(true, ec);
    if (ec) {
        // A separate code, so that closing does not overwrite the failure about to be reported.
        beast::error_code ignored;
        acceptor.close(ignored);
        return ec.message();
    }
    // Asks the bound socket rather than the settings: with a configured port of 0 the system picks
    // one, and the routes need that actual number.
    impl_->routes.setPort(port());
    return {};
}

std::uint16_t HttpServer::port() const
{
    beast::error_code ec;
    // Fails when the acceptor is not open, and the port is then given as 0.
    const auto endpoint = impl_->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void HttpServer::start()
{
    impl_->accept();
}

} // namespace quenzit::helper
