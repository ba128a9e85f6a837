/*
 * Checks how Request talks to a local helper service: what it sends to /ping, /start and /stop,
 * and how the reply is reduced to true or false. A tiny HTTP server in the test process plays the
 * service and records what arrives, while the fixture supplies the expected digest, a listener
 * check and a fake timer source. Requests travel over real sockets, so run() has to turn the event
 * loop, whereas the time-out is driven by advancing the fake timers. The last test swaps in real
 * listener checks to show that an untrusted listener receives nothing.
 */
#include "tiny_http_server.h"

#include "common/http/request.h"
#include "common/time/fake_timer_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>

#include <memory>

namespace quenzit {
namespace {

using test::TinyHttpServer;

const std::string kDigest(64, 'a');

// Runs the event loop until the task ends (5 s of real time at most).
template <typename T> std::optional<T> run(QCoro::Task<T> task)
{
    // Stays empty until the task finishes, so callers can tell a hang from an answer of false.
    std::optional<T> result;
    // The closure needs a name: a coroutine lambda reaches its captures through the closure
    // object, which must live as long as the coroutine runs.
    auto runner = [&]() -> QCoro::Task<> { result = co_await std::move(task); };
    auto running = runner();
    QElapsedTimer elapsed;
    elapsed.start();
    while (!result && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result;
}

struct AlwaysTrust final : HelperListenerCheck {
    bool isInstalledService(std::uint16_t) override { return true; }
};

class HelperRequests : public ::testing::Test {
protected:
    std::unique_ptr<Request> client(quint16 port, HelperListenerCheck* check = nullptr)
    {
        return std::make_unique<Request>(timers,
            Request::HelperService {
                QStringLiteral("/opt/q/quenzitCore"), kDigest, check ? check : &trust, port});
    }
    FakeClock clock;
    // Built from clock, so clock has to be declared first.
    FakeTimerSource timers {clock};
    AlwaysTrust trust;
};

struct ReplyCase {
    const char* name;
    const char* route;
    int status;
    QByteArray body;
    bool expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class HelperReplies : public HelperRequests, public ::testing::WithParamInterface<ReplyCase> { };

// The digest must match byte for byte: 64 letters plus a newline make 65 bytes and count as false,
// as does the right digest under status 500. For start and stop, success is status 200 with an
// empty body; text in a 200 reply means refusal.
TEST_P(HelperReplies, AreReducedToTrueOrFalse)
{
    const ReplyCase& c = GetParam();
    TinyHttpServer server([&](const auto&) { return TinyHttpServer::Answer {c.status, c.body}; });
    auto request = client(server.port());
    std::optional<bool> result;
    const QByteArray route = c.route;
    if (route == "/ping")
        result = run(request->pingHelper());
    else if (route == "/start")
        result = run(request->startCoreByHelper(QStringLiteral("pipe")));
    else
        result = run(request->stopCoreByHelper());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.expected);
    ASSERT_EQ(server.received.size(), 1u);
    EXPECT_EQ(server.received[0].path, route);
}

INSTANTIATE_TEST_SUITE_P(Cases, HelperReplies,
    ::testing::Values(
        ReplyCase {"PingExpectedDigest", "/ping", 200, QByteArray::fromStdString(kDigest), true},
        ReplyCase {"PingOtherDigest", "/ping", 200, QByteArray(64, 'b'), false},
        ReplyCase {"PingDigestWithNewline", "/ping", 200, QByteArray::fromStdString(kDigest + "\n"), false},
        ReplyCase {"PingErrorStatus", "/ping", 500, QByteArray::fromStdString(kDigest), false},
        ReplyCase {"StartEmpty", "/start", 200, {}, true},
        ReplyCase {"StartRefusedWithText", "/start", 200, "digest mismatch", false},
        ReplyCase {"StartErrorStatus", "/start", 403, {}, false},
        ReplyCase {"StopEmpty", "/stop", 200, {}, true},
        ReplyCase {"StopWithText", "/stop", 200, "busy", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelperRequests, StartCarriesTheKernelPathAndThePipeNameAsJson)
{
    TinyHttpServer server([](const auto&) { return TinyHttpServer::Answer {}; });
    auto request = client(server.port());
    ASSERT_EQ(run(request->startCoreByHelper(QStringLiteral(R"(\\.\pipe\VorlaneCore_17)"))), true);
    ASSERT_EQ(server.received.size(), 1u);
    const auto& received = server.received[0];
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.contentType, "application/json");
    // Comparing parsed values keeps member order and the escaping of the backslashes out of the
    // test.
    const auto body = nlohmann::json::parse(received.body.toStdString());
    EXPECT_EQ(body, (nlohmann::json {{"path", "/opt/q/quenzitCore"}, {"arg", R"(\\.\pipe\VorlaneCore_17)"}}));
}

TEST_F(HelperRequests, RefusedConnectionIsFalse)
{
    quint16 port = 0;
    {
        // Port 0 lets the system pick a free port; the probe's destructor closes it at the end of
        // the block, so nothing listens there afterwards.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    auto request = client(port);
    EXPECT_EQ(run(request->pingHelper()), false);
    EXPECT_EQ(run(request->stopCoreByHelper()), false);
}

TEST_F(HelperRequests, SilentServiceIsAbandonedAfterTwoSeconds)
{
    // An empty optional makes the server record the request but send no answer.
    TinyHttpServer server([](const auto&) { return std::optional<TinyHttpServer::Answer>(); });
    auto request = client(server.port());
    std::optional<bool> result;
    auto runner = [&]() -> QCoro::Task<> {
        auto stopping = request->stopCoreByHelper();
        result = co_await std::move(stopping);
    };
    auto running = runner();
    QElapsedTimer elapsed;
    elapsed.start();
    // Real time passes only until the request has arrived; from then on the fake timers decide.
    while (server.received.empty() && elapsed.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    timers.advance(std::chrono::milliseconds(1999));
    EXPECT_FALSE(result.has_value());
    timers.advance(std::chrono::milliseconds(1));
    // No events are processed after the last millisecond (1999 + 1 = 2000), so the expiry itself
    // must finish the task within advance().
    EXPECT_EQ(result, false);
}

TEST_F(HelperRequests, TrustOnlyTheInstalledServiceListening)
{
    TinyHttpServer server([](const auto&) {
        return TinyHttpServer::Answer {200, QByteArray::fromStdString(kDigest)};
    });
    // The test program itself listens here.
    ProcessListenerCheck ours(QCoreApplication::applicationFilePath());
    ProcessListenerCheck installed(QStringLiteral("/opt/q/quenzitHelperService"));
    EXPECT_TRUE(ours.isInstalledService(server.port()));
    EXPECT_FALSE(installed.isInstalledService(server.port()));

    EXPECT_EQ(run(client(server.port(), &ours)->pingHelper()), true);
    EXPECT_EQ(run(client(server.port(), &installed)->pingHelper()), false);
    EXPECT_EQ(run(client(server.port(), &installed)->startCoreByHelper(QStringLiteral("p"))), false);
    // A look-alike never hears of the kernel.
    EXPECT_EQ(server.received.size(), 1u);
}

} // namespace
} // namespace quenzit
