// The loopback listener: persistent connections, limits, time-outs and the caller check over real
// sockets.
#include "fake_launcher.h"
#include "http_client.h"
#include "test_files.h"

#include "service/hub/caller_check.h"
#include "service/hub/held_file.h"
#include "service/hub/http_server.h"
#include "service/hub/kernel_hub.h"
#include "service/hub/route_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quenzit::helper {
namespace {

using testing::RawConnection;
using testing::request;
using testing::roundTrip;
namespace http = boost::beast::http;

// Keeps one listener and everything it needs alive for a test. Members are built in declaration
// order and destroyed in reverse, so the launcher exists before the hub that uses it and the hub
// before the routes. Nothing listens until a test calls serve().
class ServerTest : public ::testing::Test {
protected:
    void serve(std::filesystem::path client, std::chrono::milliseconds idle = std::chrono::seconds(30),
        bool accepting = true)
    {
        callers = std::make_unique<ProcessCallerCheck>(std::move(client));
        ServerSettings settings;
        settings.port = 0;
        settings.idleTimeout = idle;
        // The oversized-body test sends 2048 bytes, twice this limit; the other request bodies
        // here must stay below it.
        settings.bodyLimit = 1024;
        server = std::make_unique<HttpServer>(io, routes, *callers, settings);
        ASSERT_EQ(server->listen(), "");
        // Port 0 lets the system choose a free port, so the real number is known only after
        // listen() has succeeded.
        port = server->port();
        // Without start() and the threads the socket still listens, so the system completes
        // connections and leaves them in the queue.
        if (!accepting)
            return;
        server->start();
        // Two threads share one io_context, so handlers of different connections can run at the
        // same time. io.run() returns as soon as there is no work, which is why start() comes
        // before the threads.
        for (int i = 0; i < 2; ++i)
            threads.emplace_back([this] { io.run(); });
    }

    ~ServerTest() override
    {
        // The order matters: stop() makes io.run() return, the joins wait for running handlers to
        // end, and only then may the server go. If serve() was not called, the thread list and the
        // server pointer are empty and this does nothing.
        io.stop();
        for (auto& t : threads)
            t.join();
        server.reset();
    }

    testing::TempDir dir;
    testing::FakeProcesses world;
    testing::FakeLauncher launcher {world};
    // These 64 letters are the body that /ping answers with, which the tests compare.
    KernelHub hub {HubSettings {std::string(64, 'a')}, launcher};
    RouteTable routes {hub, 0};
    boost::asio::io_context io;
    std::unique_ptr<ProcessCallerCheck> callers;
    std::unique_ptr<HttpServer> server;
    std::vector<std::thread> threads;
    std::uint16_t port = 0;
};

TEST_F(ServerTest, AnswersSeveralRequestsOnOneConnectionInOrder)
{
    serve(ownExecutable());
    RawConnection c(port);
    // All three requests go out in one write, so the server must keep the unread rest of its input
    // and answer in request order.
    c.send(request("GET", "/ping", port) + request("GET", "/nowhere", port) + request("GET", "/logs", port));
    const auto first = c.read();
    EXPECT_EQ(first.result_int(), 200);
    EXPECT_EQ(first.body(), std::string(64, 'a'));
    EXPECT_EQ(first[http::field::content_type], "text/plain; charset=utf-8");
    EXPECT_TRUE(first[http::field::date].ends_with(" GMT"));
    EXPECT_EQ(first[http::field::content_length], "64");
    const auto second = c.read();
    // An unknown path gets 405 and not 404, and the reply carries no Allow header.
    EXPECT_EQ(second.result_int(), 405);
    EXPECT_EQ(second.body(), "HTTP method not allowed");
    EXPECT_EQ(second.count(http::field::allow), 0u);
    const auto third = c.read();
    EXPECT_EQ(third.result_int(), 200);
    EXPECT_EQ(third[http::field::content_type], "text/plain");
}

TEST_F(ServerTest, ServesTheKernelRoutesOnlyToTheClientExecutable)
{
    serve(ownExecutable());
    EXPECT_EQ(roundTrip(port, "POST", "/stop").result_int(), 200);
    server.reset();
    io.stop();
    for (auto& t : threads)
        t.join();
    // serve() appends to this list, and the fixture's destructor would join the old threads a
    // second time, which throws.
    threads.clear();
    // A stopped io_context stays stopped: without restart() the new threads would return from
    // io.run() at once.
    io.restart();

    // The test process is not this program, so the same request that passed above now fails the
    // caller check.
    serve("/usr/bin/env");
    const auto refused = roundTrip(port, "POST", "/stop");
    EXPECT_EQ(refused.result_int(), 403);
    EXPECT_EQ(refused.body(), "Only the client application may use this route");
    EXPECT_EQ(roundTrip(port, "GET", "/ping").result_int(), 200);
}

TEST_F(ServerTest, RefusesOversizedBodiesAndMalformedRequestsAndCloses)
{
    serve(ownExecutable());
    RawConnection big(port);
    big.send(request("POST", "/start", port, std::string(2048, ' '), "Content-Type: application/json\r\n"));
    const auto tooLarge = big.read();
    EXPECT_EQ(tooLarge.result_int(), 413);
    EXPECT_TRUE(big.closedByPeer());

    RawConnection bad(port);
    bad.send("GARBAGE\r\n\r\n");
    EXPECT_EQ(bad.read().result_int(), 400);
    EXPECT_TRUE(bad.closedByPeer());
    // An empty event list shows that the refused /start never got as far as the launcher.
    EXPECT_TRUE(world.eventsCopy().empty());
}

TEST_F(ServerTest, ClosesIdleConnectionsAndHonoursConnectionClose)
{
    serve(ownExecutable(), std::chrono::milliseconds(100));
    // This connection sends nothing, so only the 100 ms idle limit can end it.
    RawConnection idle(port);
    EXPECT_TRUE(idle.closedByPeer());

    RawConnection once(port);
    // HTTP/1.0 closes after one reply unless the client asks to keep the connection, so no
    // Connection header is needed here.
    once.send("GET /ping HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
    EXPECT_EQ(once.read().result_int(), 200);
    EXPECT_TRUE(once.closedByPeer());
}

TEST_F(ServerTest, ListensOnLoopbackOnlyAndReportsABusyPort)
{
    serve(ownExecutable());
    boost::asio::io_context other;
    RouteTable otherRoutes(hub, 0);
    ServerSettings taken;
    // The first server still holds this port. listen() returns an empty text on success, so any
    // text at all means the bind was refused.
    taken.port = port;
    HttpServer second(other, otherRoutes, *callers, taken);
    EXPECT_NE(second.listen(), "");

    boost::asio::ip::tcp::socket probe(other);
    boost::system::error_code ec;
    probe.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.2"), port), ec);
    EXPECT_TRUE(ec) << "only 127.0.0.1 is bound";
}

// True when the connection has bytes waiting, without reading them.
bool hasReply(RawConnection& c)
{
    return c.available() > 0;
}

TEST_F(ServerTest, PingAnswersWhileSlowStartsAreHashing)
{
    serve(ownExecutable());
    // A large sparse file takes a while to copy and hash, like a kernel on a slow disk.
    const auto slow = dir.path() / "slow";
    {
        std::ofstream(slow, std::ios::binary).put('x');
        // The file must exist before it can be resized. Growing it from 1 byte to 192 MiB leaves a
        // hole that reads as zeros, so the set-up is quick while hashing still has to go through
        // 201,326,592 bytes.
        std::filesystem::resize_file(slow, 192u << 20);
    }
    const std::string body = R"({"path":")" + slow.string() + R"(","arg":"x"})";
    std::vector<std::unique_ptr<RawConnection>> starts;
    for (int i = 0; i < 4; ++i) {
        starts.push_back(std::make_unique<RawConnection>(port));
        starts.back()->send(request("POST", "/start", port, body));
    }
    // The stops are sent after the starts, so the queue holds both kinds of slow request when
    // /ping arrives.
    for (int i = 0; i < 4; ++i) {
        starts.push_back(std::make_unique<RawConnection>(port));
        starts.back()->send(request("POST", "/stop", port));
    }
    EXPECT_EQ(roundTrip(port, "GET", "/ping").body(), std::string(64, 'a'));
    // Counted right after the /ping reply: a single answer among the eight would mean that /ping
    // had not overtaken them all.
    int answered = 0;
    for (auto& c : starts)
        answered += hasReply(*c) ? 1 : 0;
    EXPECT_EQ(answered, 0) << "/ping waited for the starts and stops queued before it";
    // The first four entries are the starts. Reading their replies waits until the hashing is
    // over.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(starts[static_cast<std::size_t>(i)]->read().body().starts_with(
            "The SHA256 hash of the program requesting execution is: "));
}

TEST_F(ServerTest, PingStaysFastUnderAFloodOfRefusedRequests)
{
    serve("/usr/bin/env");
    // Many open sockets make every lookup of a caller expensive.
    boost::asio::io_context ballast;
    boost::asio::ip::tcp::acceptor sink(
        ballast, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0));
    // Each round keeps both ends of a connection, so 500 rounds add 1000 open sockets. connect()
    // completes through the listen queue, which lets one thread connect first and accept
    // afterwards.
    std::vector<boost::asio::ip::tcp::socket> held;
    for (int i = 0; i < 500; ++i) {
        held.emplace_back(ballast);
        held.back().connect(sink.local_endpoint());
        held.emplace_back(sink.accept());
    }

    std::atomic<bool> done {false};
    std::vector<std::thread> flood;
    for (int i = 0; i < 32; ++i) {
        // With 32 threads sending batches of 8, up to 256 refused requests wait at once.
        flood.emplace_back([&] {
            RawConnection c(port);
            std::string batch;
            for (int k = 0; k < 8; ++k)
                batch += request("POST", "/stop", port);
            // The flag is read between batches only, so a thread takes in all its replies before
            // it ends.
            while (!done) {
                c.send(batch);
                for (int k = 0; k < 8; ++k)
                    EXPECT_EQ(c.read().result_int(), 403);
            }
        });
    }
    // One persistent connection serves all pings, which keeps the cost of connecting out of the
    // times.
    RawConnection pinger(port);
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        pinger.send(request("GET", "/ping", port));
        EXPECT_EQ(pinger.read().result_int(), 200);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    done = true;
    for (auto& t : flood)
        t.join();
    std::sort(ms.begin(), ms.end());
    // Index 197 is the 198th of 200 sorted times, so the two slowest may exceed the limit.
    EXPECT_LT(ms[197], 100.0) << "p99 of /ping under a refusal flood";
}

TEST_F(ServerTest, ABurstOfConnectionsFitsTheListenQueue)
{
    serve(ownExecutable(), std::chrono::seconds(30), /*accepting=*/false);
    // Nobody accepts: every connection waits in the queue, and one that does not fit stalls.
    std::vector<int> sockets;
    sockets.reserve(600);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(0x7F000001);
    for (int i = 0; i < 600; ++i) {
        // A non-blocking connect() returns at once, so one thread can begin all 600 and collect
        // the results later.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockets.push_back(fd);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    int connected = 0;
    // All sockets share this deadline. Linux repeats a dropped connection request only after about
    // a second, so one that did not fit the queue is still pending when the 500 ms are over.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    for (const int fd : sockets) {
        pollfd p {fd, POLLOUT, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Once the deadline has passed the wait is 0, which still counts sockets that are already
        // connected.
        if (::poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) == 1) {
            // poll() also reports a socket whose connect failed, so SO_ERROR decides: 0 means
            // connected.
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            connected += error == 0 ? 1 : 0;
        }
    }
    for (const int fd : sockets)
        ::close(fd);
    EXPECT_EQ(connected, 600);
}

} // namespace
} // namespace quenzit::helper
