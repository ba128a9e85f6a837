// The parallel IP check over seven local services.
#include "await_task.h"
#include "local_http_server.h"

#include "common/http/request.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "core/network/ip_check.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;
using quenzit::testkit::awaitTask;

// Runs the event loop until the condition holds, for at most five seconds.
bool processUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is evaluated once more, because the last round of events may have fulfilled it
    // just as the deadline passed.
    return condition();
}

class IpCheckTest : public ::testing::Test {
protected:
    IpCheckTest()
    {
        for (auto& server : servers)
            server = std::make_unique<LocalHttpServer>();
    }

    // The check on Request's general client; its limits run on fake time.
    IpCheck makeCheck(std::vector<QUrl> urls = {})
    {
        // Without given addresses, server i stands for service entry i, so a test picks the entry
        // that answers by its index.
        if (urls.empty()) {
            for (auto& server : servers)
                urls.push_back(server->url("/json"));
        }
        // Both callbacks capture the fixture, so the returned check must not outlive it. Log lines
        // are copied because they arrive as views.
        return IpCheck(
            [this](QUrl url, CancelToken token, std::chrono::milliseconds limit) {
                return request.getGeneral(std::move(url), std::move(token), limit);
            },
            std::move(urls), [this](std::string_view line, LogLevel) { lines.emplace_back(line); });
    }

    int requestsSeen() const
    {
        int seen = 0;
        for (const auto& server : servers)
            seen += static_cast<int>(server->requests().size());
        return seen;
    }

    bool logMentions(const std::string& text) const
    {
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    FakeClock clock;
    // The declaration order is needed: the timers refer to the clock and the request to the
    // timers, so each must be built before its user and destroyed after it.
    FakeTimerSource timers {clock};
    Request request {timers, Request::HelperService {}};
    std::array<std::unique_ptr<LocalHttpServer>, IpCheck::kServiceCount> servers;
    std::vector<std::string> lines;
};

// The third service answers while the others hang: its answer decides, and the other requests'
// connections are closed.
TEST_F(IpCheckTest, FirstUsableAnswerWinsAndEndsTheOthers)
{
    for (auto& server : servers)
        server->hold();
    servers[2]->setReply({200, {}, R"({"ip": "203.0.113.7", "country_code": "NL"})"});
    IpCheck check = makeCheck();
    CancelToken token;
    auto running = check.checkIp(token);
    // All seven requests must be in before one is released. Otherwise the winner could end the
    // check before the others had connected, and there would be nothing to close.
    ASSERT_TRUE(processUntil([&] { return requestsSeen() == 7; }));
    servers[2]->release();

    const Result<IpInfo> result = awaitTask(std::move(running));
    ASSERT_TRUE(result.data);
    EXPECT_EQ(*result.data, (IpInfo {"203.0.113.7", "NL"}));
    // The win cancels the very token the caller passed in, so a caller cannot read a cancelled
    // token as its own cancellation, nor use it for another check.
    EXPECT_TRUE(token.isCancelled());
    // Closing the connections takes further turns of the event loop, so the count of open ones is
    // polled until it reaches zero.
    EXPECT_TRUE(processUntil([&] {
        int open = 0;
        for (const auto& server : servers)
            open += server->heldOpen();
        return open == 0;
    }));
}

// Each service fails its own way; the seventh failure gives success without data.
TEST_F(IpCheckTest, SevenFailuresGiveSuccessWithoutData)
{
    quint16 closedPort = 0;
    {
        // Listening on port 0 lets the system pick a free port. The probe closes at the end of
        // this block, leaving a port number where a connection should be refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    servers[0]->setReply({200, {}, R"({"country_code": "DE"})"}); // no "ip" for entry 1
    servers[1]->setReply({500, {}, "{}"});
    servers[2]->setReply({204, {}, ""}); // data empty
    servers[3]->setReply({200, {}, "not json"});
    servers[4]->setReply({200, {}, R"(["query", "countryCode"])"}); // not an object
    servers[5]->setReply({200, {}, R"({"ip": 7, "country_code": "DE"})"}); // no text
    std::vector<QUrl> urls;
    // The loop covers servers 0 to 5 only; the closed port takes the seventh place.
    for (std::size_t i = 0; i + 1 < servers.size(); ++i)
        urls.push_back(servers[i]->url("/json"));
    urls.push_back(QUrl(QStringLiteral("http://127.0.0.1:%1/json").arg(closedPort)));
    IpCheck check = makeCheck(urls);

    const Result<IpInfo> result = awaitTask(check.checkIp(CancelToken()));
    // Finding no address is not an error for the caller: the result is a success whose data is
    // empty, unlike a cancelled check.
    EXPECT_TRUE(result.isSuccess());
    EXPECT_FALSE(result.data);
    // The two kinds of failure are logged differently: an answer without content as empty data, a
    // failed request as an error.
    EXPECT_TRUE(logMentions("checkIp data empty"));
    EXPECT_TRUE(logMentions("checkIp error "));
}

// A request's own 10 s limit counts as its failure.
TEST_F(IpCheckTest, TenSecondLimitCountsAsFailure)
{
    for (auto& server : servers)
        server->hold();
    IpCheck check = makeCheck();
    auto running = check.checkIp(CancelToken());
    // The requests must be under way before the clock moves, so that their limits are already
    // running on the fake timers.
    ASSERT_TRUE(processUntil([&] { return requestsSeen() == 7; }));
    timers.advance(9999ms);
    QCoreApplication::processEvents();
    // The two steps add up to 10000 ms. No server ever answers, so only the limits can end the
    // check.
    timers.advance(1ms);
    const Result<IpInfo> result = awaitTask(std::move(running));
    EXPECT_TRUE(result.isSuccess());
    EXPECT_FALSE(result.data);
}

TEST_F(IpCheckTest, CallerCancellingBeforeAnyAnswerGivesCancelled)
{
    for (auto& server : servers)
        server->hold();
    IpCheck check = makeCheck();
    CancelToken token;
    auto running = check.checkIp(token);
    ASSERT_TRUE(processUntil([&] { return requestsSeen() == 7; }));
    // No server has answered yet, so the cancellation alone decides the result.
    token.cancel();
    const Result<IpInfo> result = awaitTask(std::move(running));
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(result.message, "cancelled");
    // A cancelled request is no failure of its service and must not leave an error line.
    EXPECT_FALSE(logMentions("checkIp error"));
}

} // namespace
} // namespace quenzit::test
