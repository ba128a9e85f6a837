/*
 * Exercises QtHttpClient over real loopback connections, from a successful download to an error
 * status and a refused connection. Each test points the client at a local server or a closed port
 * and waits for the coroutine through the fixture's get(). Success yields an HttpResponse, while
 * failures surface as an HttpError whose kind tells a bad response from a failed connection.
 */
#include "common/http/qt_http_client.h"

#include "await_task.h"
#include "local_http_server.h"
#include "qt_app.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace quenzit {
namespace {

using test::LocalHttpServer;

class QtHttpClientTest : public ::testing::Test {
protected:
    HttpResponse get(const QUrl& url) { return testkit::awaitTask(client_.getBytes(url)); }

    bool appReady_ = (test::ensureQtApp(), true); // before the client, whose manager needs the app
    QString userAgent_ = QStringLiteral("Quenzit/v1.0.0 Platform/windows");
    // The callback reads userAgent_ through the fixture, so a test can change the agent between
    // two requests without rebuilding the client.
    QtHttpClient client_ {[this] { return userAgent_; }};
};

TEST_F(QtHttpClientTest, ReturnsBodyAndHeadersAndSendsTheUserAgentOfTheMoment)
{
    LocalHttpServer server;
    // The literal holds 14 characters, one of them a NUL after the newline, and its terminator
    // makes 15 bytes; a client that treated the body as a C string would cut it at 12.
    server.setReply(
        {200, {{"Subscription-Userinfo", "upload=1; total=9"}}, QByteArray("proxies: []\n\0x", 15)});

    const HttpResponse first = get(server.url(QStringLiteral("/sub?token=1")));
    userAgent_ = QStringLiteral("custom-agent/2");
    (void)get(server.url());

    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, QByteArray("proxies: []\n\0x", 15));
    // Asked for in lower case though the server sent capitals: header lookup ignores case.
    EXPECT_EQ(first.header("subscription-userinfo"), QStringLiteral("upload=1; total=9"));
    EXPECT_FALSE(first.header("content-disposition").has_value());
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].path, "/sub?token=1");
    EXPECT_EQ(server.requests()[0].headers.value("user-agent"), "Quenzit/v1.0.0 Platform/windows");
    EXPECT_EQ(server.requests()[1].headers.value("user-agent"), "custom-agent/2");
}

TEST_F(QtHttpClientTest, AnErrorStatusIsABadResponseWithTheNetworkExceptionText)
{
    LocalHttpServer server;
    server.setReply({404, {}, "missing"});
    try {
        (void)get(server.url());
        FAIL() << "a 404 must not count as a download";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::badResponse);
        EXPECT_EQ(error.status(), 404);
        EXPECT_STREQ(error.what(), QtHttpClient::networkExceptionText);
    }
}

TEST_F(QtHttpClientTest, ARefusedConnectionIsAConnectionError)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // The port number is read before close(), after which the server no longer reports it.
    const auto port = closed.serverPort();
    closed.close();
    try {
        (void)get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        FAIL() << "nothing listens there";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::connection);
        // Only the presence of a text is checked, not its wording.
        EXPECT_STRNE(error.what(), "");
    }
}

} // namespace
} // namespace quenzit
