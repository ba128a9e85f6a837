// The proxy decision, the two clients' user agents, the download failures and the request limits.
#include "await_task.h"
#include "local_http_server.h"

#include "common/diagnostics/diagnostic_redaction.h"
#include "common/http/http_overrides.h"
#include "common/http/request.h"
#include "common/time/timer_source.h"
#include "common/time/wait_until.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;
using quenzit::testkit::awaitTask;

// A recognisable token put into download addresses, so that the tests can search the log for it.
constexpr const char* kSecret = "s3cr3tSubscriberToken0123456789";

// The lambdas in overrides() read these at each call, so a test changes the routing by assignment,
// without installing anything again.
struct Switches {
    bool routed = false;
    int port = 7890;
};

// Installs the process-wide proxy overrides around each test and collects the log lines of both
// the overrides and the Request in one list.
class RoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VorlaneHttpOverrides::install(overrides());
        request = makeRequest({});
    }
    // The installed callbacks capture this fixture, so they have to be removed before it is
    // destroyed.
    void TearDown() override { VorlaneHttpOverrides::uninstall(); }

    std::shared_ptr<const VorlaneHttpOverrides> overrides()
    {
        VorlaneHttpOverrides::Inputs inputs;
        inputs.isRouted = [this] { return switches.routed; };
        inputs.mixedPort = [this] { return switches.port; };
        inputs.log = [this](std::string_view line) { lines.emplace_back(line); };
        return std::make_shared<const VorlaneHttpOverrides>(std::move(inputs));
    }

    std::unique_ptr<Request> makeRequest(QtHttpClient::Limits limits)
    {
        Request::Options options;
        options.userAgent = [this] { return userAgent; };
        options.log = [this](std::string_view line, LogLevel) { lines.emplace_back(line); };
        // Texts unlike any built-in English message, so a test can see that an error was localized
        // through these callbacks.
        options.networkException = [] { return QStringLiteral("Netzwerkfehler"); };
        options.unknownNetworkError = [] { return QStringLiteral("Unbekannter Fehler"); };
        options.limits = limits;
        return std::make_unique<Request>(qtTimerSource(), Request::HelperService {}, std::move(options));
    }

    bool logMentions(const std::string& text) const
    {
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    Switches switches;
    std::string userAgent = "agent/1";
    std::vector<std::string> lines;
    // Declared last and so destroyed first, while the strings and log lines its callbacks use
    // still exist.
    std::unique_ptr<Request> request;
};

// The pause is a phase of its own, not routed: the run's phase alone decides (the phases' own
// table is in the derived-state test).
TEST_F(RoutingTest, DecisionFollowsTheRoutedPhaseAndTheLoopbackAddress)
{
    struct Case {
        bool routed;
        const char* url;
        const char* directive;
    };
    const std::vector<Case> cases {
        {true, "http://sub.example/a", "PROXY localhost:7891"},
        {false, "http://sub.example/a", "DIRECT"},
        {true, "http://127.0.0.1:47890/ping", "DIRECT"},
        // Only the exact address is exempt; a name for the loopback goes through the kernel.
        {true, "http://localhost:80/", "PROXY localhost:7891"},
    };
    // Set after SetUp() installed the overrides and different from the default 7890, so the
    // expected directives also prove that the port is read at decision time.
    switches.port = 7891;
    for (const Case& each : cases) {
        switches.routed = each.routed;
        EXPECT_EQ(VorlaneHttpOverrides::installed()->handleFindProxy(QUrl(each.url)), each.directive)
            << each.url;
    }
    EXPECT_EQ(VorlaneHttpOverrides::toProxy("PROXY localhost:7891").port(), 7891);
    EXPECT_EQ(VorlaneHttpOverrides::toProxy("DIRECT").type(), QNetworkProxy::NoProxy);
}

// Log lines keep scheme, host and port; user information goes, path and query are masked, also
// inside an error text that quotes the address.
TEST(UrlMasking, KeepsTheHostAndMasksThePathAndQuery)
{
    struct Case {
        const char* url;
        const char* masked;
    };
    // Up to four characters of path and query stay at the front and, if long enough, four at the
    // end: "/api/v1/subscribe?token=abcdef0123456789" becomes "/api***6789". The three characters
    // of "/ab" are hidden entirely, and a bare "/" is kept.
    const std::vector<Case> cases {
        {"https://user:pw@sub.example/api/v1/subscribe?token=abcdef0123456789",
            "https://sub.example/api***6789"},
        {"http://h.example:8080/", "http://h.example:8080/"},
        {"http://h.example", "http://h.example"},
        {"http://h.example/ab", "http://h.example***"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(DiagnosticRedaction::maskUrl(QUrl(each.url)), each.masked) << each.url;

    const QUrl url(QStringLiteral("https://sub.example/s?token=%1").arg(kSecret));
    const QString error
        = QStringLiteral("Error transferring %1 - server replied: Not Found").arg(url.toString());
    const QString masked = DiagnosticRedaction::maskUrlIn(error, url);
    EXPECT_FALSE(masked.contains(kSecret));
    // The path and query start with "/s?token=", of which the first four characters, "/s?t",
    // remain.
    EXPECT_TRUE(masked.startsWith(QStringLiteral("Error transferring https://sub.example/s?t***")));
}

// Routed, a download reaches the mixed port as a proxy request (absolute address in the request
// line) with the user agent of that moment; not routed (stopped, starting, paused), it goes direct.
TEST_F(RoutingTest, DownloadsGoThroughTheMixedPortOnlyWhileRouted)
{
    LocalHttpServer proxy;
    LocalHttpServer origin;
    proxy.setReply({200, {}, "via proxy"});
    origin.setReply({200, {}, "direct"});
    switches.port = proxy.port();
    const QString address
        = QStringLiteral("http://localhost:%1/api/subscribe?token=%2").arg(origin.port()).arg(kSecret);

    switches.routed = true;
    auto viaProxy = awaitTask(request->getFileResponseForUrl(address));
    // The proxy server answers by itself and forwards nothing, so the body tells which way the
    // request went.
    EXPECT_EQ(viaProxy.body, "via proxy");
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_EQ(proxy.requests()[0].path, address.toUtf8());
    EXPECT_EQ(proxy.requests()[0].headers.value("user-agent"), "agent/1");

    switches.routed = false;
    // Changed between the two downloads to show that the agent is fetched for each request, not
    // stored when the Request is built.
    userAgent = "agent/2";
    auto direct = awaitTask(request->getFileResponseForUrl(address));
    EXPECT_EQ(direct.body, "direct");
    ASSERT_EQ(origin.requests().size(), 1);
    // Sent directly, the request line carries just path and query, where the proxy saw the whole
    // address.
    EXPECT_EQ(origin.requests()[0].path, QByteArray("/api/subscribe?token=") + kSecret);
    EXPECT_EQ(origin.requests()[0].headers.value("user-agent"), "agent/2");

    // Direct again; "127.0.0.1" is direct even while routed.
    awaitTask(request->getTextResponseForUrl(address));
    switches.routed = true;
    EXPECT_EQ(awaitTask(request->getTextResponseForUrl(origin.url("/x").toString())), "direct");
    // Three direct requests: the unrouted file download, the unrouted text download and the one to
    // /x. The proxy still counts its single request.
    EXPECT_EQ(origin.requests().size(), 3);
    EXPECT_EQ(proxy.requests().size(), 1);

    EXPECT_TRUE(logMentions("[UA] request http://localhost:"));
    EXPECT_TRUE(logMentions("userAgent=\"agent/2\""));
    EXPECT_TRUE(logMentions(" proxy: true"));
    // The searched lines cover routed and direct downloads alike, and the token was part of the
    // address in both.
    EXPECT_FALSE(logMentions(kSecret)) << "the subscriber's credential reached the log";
}

// The agent/1 of the fixture must not appear here: getGeneral() ignores the userAgent callback
// that the downloads use.
TEST_F(RoutingTest, GeneralClientSendsTheFixedUserAgent)
{
    LocalHttpServer server;
    server.setReply({200, {}, "{}"});
    awaitTask(request->getGeneral(server.url("/json"), CancelToken(), 2s));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].headers.value("user-agent"),
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/120.0.0.0 Safari/537.36");
}

// Runs a download that is expected to fail and hands back its HttpError. An unexpected success is
// recorded as a test failure and returned as kind unknown, so the caller can go on with its own
// checks; other exception types pass through to GoogleTest.
HttpError downloadError(Request& request, const QString& url)
{
    try {
        awaitTask(request.getFileResponseForUrl(url));
    } catch (const HttpError& error) {
        return error;
    }
    ADD_FAILURE() << "the download succeeded";
    return HttpError(HttpError::Kind::unknown, "");
}

TEST_F(RoutingTest, DownloadFailuresAreLocalizedOrRaisedUnchanged)
{
    LocalHttpServer server;
    server.setReply({404, {}, "missing"});
    const QString missing = server.url(QStringLiteral("/sub?token=%1").arg(kSecret)).toString();
    const HttpError notFound = downloadError(*request, missing);
    EXPECT_EQ(notFound.kind(), HttpError::Kind::badResponse);
    // A bad response takes its text from the networkException callback, while its kind stays
    // available to the caller.
    EXPECT_STREQ(notFound.what(), "Netzwerkfehler");
    EXPECT_TRUE(logMentions("getFileResponseForUrl error "));

    // A port nobody listens on: the connection error, unchanged.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const HttpError refused = downloadError(
        *request, QStringLiteral("http://127.0.0.1:%1/sub?token=%2").arg(closedPort).arg(kSecret));
    EXPECT_EQ(refused.kind(), HttpError::Kind::connection);
    EXPECT_STREQ(refused.what(), "Connection refused");
    // Both failing addresses carried the token, so this covers the log lines of the error paths as
    // well.
    EXPECT_FALSE(logMentions(kSecret));
}

// A server that accepts and never answers fails the download with the time-out kind.
TEST_F(RoutingTest, SilentServerEndsInATimeOut)
{
    // Replaces the fixture's request with one under tight limits. Its timers are real Qt timers,
    // so the wait costs real time and the smallest limit is kept at 300 ms.
    request = makeRequest({15000ms, 300ms, std::nullopt});
    LocalHttpServer server;
    server.hold();
    const HttpError error = downloadError(*request, server.url("/slow").toString());
    EXPECT_EQ(error.kind(), HttpError::Kind::timeout);
    // Exactly one request: a time-out is not followed by another attempt.
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace
} // namespace quenzit::test
