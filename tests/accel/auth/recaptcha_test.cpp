/*
 * Plays the browser's part against captcha sessions, with real HTTP requests to the loopback
 * address and a launcher that just records what it is asked to open. A started session listens on
 * its own port, gives that address to the launcher, serves the page and waits. A posted token, a
 * cancel or the destruction of the session ends it, and the result then goes to whoever awaits it.
 * The tests check both ends: the HTTP answer the browser sees and the state of the session.
 */
#include "accel/auth/recaptcha_server.h"
#include "accel/auth/recaptcha_session.h"
#include "common/system/url_launcher.h"

#include "await_task.h"
#include "config_test_support.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gmock/gmock.h>

#include <memory>
#include <optional>

namespace quenzit::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The network error is kept beside the status because a refused connection has no HTTP status; the
// status then reads as 0.
struct Answer {
    int status = 0;
    std::string body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

class RecaptchaTest : public ::testing::Test {
protected:
    // A proxy set on the machine could otherwise take the loopback requests and hide a refused
    // connection.
    RecaptchaTest() { network_.setProxy(QNetworkProxy::NoProxy); }

    // Returns a session already started, so its port and the launcher's record can be checked at
    // once. The launcher belongs to the fixture and outlives the sessions.
    std::unique_ptr<RecaptchaSession> open(std::string siteKey)
    {
        auto session
            = std::make_unique<RecaptchaSession>(std::move(siteKey), launcher_, "https://captcha.test");
        session->start();
        return session;
    }

    Answer send(const QByteArray& method, quint16 port, const QString& path, const QByteArray& body = {})
    {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        std::unique_ptr<QNetworkReply> reply(network_.sendCustomRequest(request, method, body));
        EXPECT_TRUE(processEventsUntil([&] { return reply->isFinished(); }));
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->readAll().toStdString(), reply->error()};
    }

    QNetworkAccessManager network_;
    RecordingUrlLauncher launcher_;
};

TEST_F(RecaptchaTest, EachDialogServesItsOwnPortAndKeyAndOpensIt)
{
    const auto first = open("key-one");
    const auto second = open("key-two");
    ASSERT_NE(first->port(), 0);
    ASSERT_NE(second->port(), 0);
    EXPECT_NE(first->port(), second->port());
    EXPECT_THAT(launcher_.launched,
        ::testing::ElementsAre("http://127.0.0.1:" + std::to_string(first->port()) + "/",
            "http://127.0.0.1:" + std::to_string(second->port()) + "/"));
    // Both sessions are open at the same time, so a page carrying the other one's port or key
    // would show up here.
    for (const auto* session : {first.get(), second.get()}) {
        const Answer page = send("GET", session->port(), "/");
        EXPECT_EQ(page.status, 200);
        EXPECT_THAT(
            page.body, HasSubstr("http://127.0.0.1:" + std::to_string(session->port()) + "/callback"));
        EXPECT_THAT(page.body, HasSubstr("var siteKey = \"" + session->siteKey() + "\";"));
        EXPECT_THAT(page.body, HasSubstr("https://captcha.test/recaptcha/api.js?render=explicit"));
        EXPECT_THAT(page.body, HasSubstr("<title>人机验证</title>"));
        // Only the path counts.
        EXPECT_EQ(send("GET", session->port(), "/?lang=zh").status, 200);
    }
    EXPECT_TRUE(first->waiting());
}

TEST_F(RecaptchaTest, ASiteKeyCannotAddMarkupOrScript)
{
    // The quote tries to end the script's string, "</script>" to end the element, and "<!--" to
    // open a comment that swallows what follows.
    const std::string hostile = "k\";alert(1)//</script><script>alert(2)</script><!--";
    const std::string page = RecaptchaServer::captchaPage(1234, hostile, "https://captcha.test");
    EXPECT_THAT(page, Not(HasSubstr("</script><script>alert(2)")));
    EXPECT_THAT(page, Not(HasSubstr("<!--")));
    EXPECT_THAT(
        page, HasSubstr(R"(var siteKey = "k\";alert(1)//\u003c/script\u003e\u003cscript\u003ealert(2))"));
    // Exactly the two script elements of the page itself.
    std::size_t scripts = 0;
    // A closing tag does not match, since its slash comes before the word, so the count is of
    // opening tags.
    for (std::size_t at = page.find("<script"); at != std::string::npos; at = page.find("<script", at + 1))
        ++scripts;
    EXPECT_EQ(scripts, 2u);
}

TEST_F(RecaptchaTest, CallbacksWithoutTokenOrTooLargeLeaveTheDialogWaiting)
{
    const auto session = open("k");
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
    };
    // The cases share one session, so each also shows that the one before left the server running.
    // The large body is "token=" plus the limit, six bytes over it, and gets 413.
    const std::vector<Case> cases {
        {"no token", "POST", "/callback", "other=1", 200},
        {"empty token", "POST", "/callback", "token=", 200},
        {"too large", "POST", "/callback", "token=" + QByteArray(RecaptchaServer::kMaxCallbackBody, 'a'),
            413},
        {"get of another path", "GET", "/callback", {}, 404},
        {"post of another path", "POST", "/", "token=abc", 404},
        {"another method", "PUT", "/callback", "token=abc", 404},
        {"unknown path", "GET", "/favicon.ico", {}, 404},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Answer answer = send(testCase.method, session->port(), testCase.path, testCase.body);
        EXPECT_EQ(answer.status, testCase.status);
        if (testCase.status == 200)
            EXPECT_THAT(answer.body, HasSubstr("验证成功"));
        else
            EXPECT_EQ(answer.body, "");
        // A POST without a token gets the same success page as a real one, so the session's state,
        // not the page, tells whether a token arrived.
        EXPECT_FALSE(session->isFinished());
        EXPECT_TRUE(session->waiting());
    }
}

TEST_F(RecaptchaTest, APostedTokenEndsTheDialogOnce)
{
    const auto session = open("k");
    // Copied now because the port is still needed after the session has ended.
    const quint16 port = session->port();
    int finished = 0;
    QObject::connect(session.get(), &RecaptchaSession::finished, [&] { ++finished; });
    // The query is ignored and the body is decoded as a form: %2B, %2F and %3D become "+", "/" and
    // "=", and the bare plus becomes a space, giving "abc+/= x".
    const Answer answer = send("POST", port, "/callback?from=page", "token=abc%2B%2F%3D+x");
    EXPECT_EQ(answer.status, 200);
    EXPECT_THAT(answer.body, HasSubstr("&#10004;"));
    ASSERT_TRUE(session->isFinished());
    const RecaptchaResult result = testkit::awaitTask(session->result());
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.token, "abc+/= x");
    // A later callback finds the dialog gone.
    EXPECT_EQ(send("POST", port, "/callback", "token=later").error, QNetworkReply::ConnectionRefusedError);
    EXPECT_EQ(finished, 1);
}

TEST_F(RecaptchaTest, CancelEndsWithTheFailureAndStopsTheServer)
{
    const auto session = open("k");
    const quint16 port = session->port();
    session->cancel();
    const RecaptchaResult result = testkit::awaitTask(session->result());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, "用户取消验证");
    EXPECT_EQ(send("POST", port, "/callback", "token=late").error, QNetworkReply::ConnectionRefusedError);

    // Destroying an open dialog cancels it too.
    std::optional<RecaptchaResult> awaited;
    auto other = open("k");
    // The closure has a name because the coroutine reads its captures through it and must not
    // outlive it.
    auto waiting = [&](RecaptchaSession& each) -> QCoro::Task<> { awaited = co_await each.result(); };
    auto task = waiting(*other);
    // The task is suspended on the result here. Destroying the session resumes it before reset()
    // returns, so the value is there without turning the event loop.
    other.reset();
    ASSERT_TRUE(awaited.has_value());
    EXPECT_EQ(awaited->error, "用户取消验证");
}

TEST_F(RecaptchaTest, ABrowserThatCannotOpenShowsWhy)
{
    // Set before open(), since starting the session is what calls the launcher.
    launcher_.result = false;
    const auto session = open("k");
    EXPECT_FALSE(session->waiting());
    EXPECT_EQ(session->errorText(), "无法打开浏览器");
    // A failed launch does not end the session: it stays open with its message until it is
    // cancelled, and then gives the usual cancel result.
    EXPECT_FALSE(session->isFinished());
    session->cancel();
    EXPECT_EQ(testkit::awaitTask(session->result()).error, "用户取消验证");
}

} // namespace
} // namespace quenzit::test
