/*
 * Gives tests a small HTTP client for a service on the loopback address. The request text is built
 * as a plain string, so a test can also send text that a proper client would not produce. A
 * RawConnection can carry several requests and replies, while roundTrip opens a new connection for
 * one exchange and drops it afterwards. Calls block, and failures to connect, send or read a reply
 * throw.
 */
#pragma once

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdint>
#include <string>

namespace quenzit::helper::testing {

namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

// A blocking loopback connection that sends raw request text and reads replies one by one.
class RawConnection {
public:
    explicit RawConnection(std::uint16_t port)
        : socket_(io_)
    {
        socket_.connect(tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), port));
    }

    void send(const std::string& raw) { boost::asio::write(socket_, boost::asio::buffer(raw)); }

    http::response<http::string_body> read()
    {
        http::response<http::string_body> res;
        // One read may take in bytes of the following reply. They stay in buffer_ for the next
        // call, which is why the buffer is a member.
        http::read(socket_, buffer_, res);
        return res;
    }

    // Bytes received and not yet read.
    std::size_t available() { return buffer_.size() + socket_.available(); }

    // True when the service closed the connection (the next read finds the end of the stream).
    bool closedByPeer()
    {
        // Reads past buffer_, straight from the socket, and swallows a byte if one arrives, so
        // expected replies must be read first.
        char c;
        boost::system::error_code ec;
        socket_.read_some(boost::asio::buffer(&c, 1), ec);
        return ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset;
    }

private:
    boost::asio::io_context io_;
    tcp::socket socket_;
    boost::beast::flat_buffer buffer_;
};

// Each extra header must bring its own line ending.
inline std::string request(const std::string& method, const std::string& target, std::uint16_t port,
    const std::string& body = {}, const std::string& extraHeaders = {})
{
    return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n"
        + extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline http::response<http::string_body> roundTrip(std::uint16_t port, const std::string& method,
    const std::string& target, const std::string& body = {}, const std::string& extraHeaders = {})
{
    RawConnection c(port);
    c.send(request(method, target, port, body, extraHeaders));
    return c.read();
}

} // namespace quenzit::helper::testing
