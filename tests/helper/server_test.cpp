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

#include <thread>
#include <vector>

namespace quenzit::helper {
namespace {

using testing::RawConnection;
using testing::request;
using testing::roundTrip;
namespace http = boost::beast::http;

class ServerTest : public ::testing::Test {
protected:
    void serve(std::filesystem::path client, std::chrono::milliseconds idle = std::chrono::seconds(30))
    {
        callers = std::make_unique<ProcessCallerCheck>(std::move(client));
        ServerSettings settings;
        settings.port = 0;
        settings.idleTimeout = idle;
        settings.bodyLimit = 1024;
        server = std::make_unique<HttpServer>(io, routes, *callers, settings);
        ASSERT_EQ(server->listen(), "");
        port = server->port();
        server->start();
        for (int i = 0; i < 2; ++i)
            threads.emplace_back([this] { io.run(); });
    }

    ~ServerTest() override
    {
        io.stop();
        for (auto& t : threads)
            t.join();
        server.reset();
    }

    testing::TempDir dir;
    testing::FakeProcesses world;
    testing::FakeLauncher launcher {world};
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
    c.send(request("GET", "/ping", port) + request("GET", "/nowhere", port) + request("GET", "/logs", port));
    const auto first = c.read();
    EXPECT_EQ(first.result_int(), 200);
    EXPECT_EQ(first.body(), std::string(64, 'a'));
    EXPECT_EQ(first[http::field::content_type], "text/plain; charset=utf-8");
    EXPECT_TRUE(first[http::field::date].ends_with(" GMT"));
    EXPECT_EQ(first[http::field::content_length], "64");
    const auto second = c.read();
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
    threads.clear();
    io.restart();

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
    EXPECT_TRUE(world.eventsCopy().empty());
}

TEST_F(ServerTest, ClosesIdleConnectionsAndHonoursConnectionClose)
{
    serve(ownExecutable(), std::chrono::milliseconds(100));
    RawConnection idle(port);
    EXPECT_TRUE(idle.closedByPeer());

    RawConnection once(port);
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
    taken.port = port;
    HttpServer second(other, otherRoutes, *callers, taken);
    EXPECT_NE(second.listen(), "");

    boost::asio::ip::tcp::socket probe(other);
    boost::system::error_code ec;
    probe.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.2"), port), ec);
    EXPECT_TRUE(ec) << "only 127.0.0.1 is bound";
}

} // namespace
} // namespace quenzit::helper
