/*
 * Serves one captcha page on the loopback address and passes the token it posts back to the
 * handler. The order is listen, then serve, then shut down: the port found by listening is written
 * into the page as its callback address. Tokens reach the handler through the event loop, and
 * shutting down clears the handler first, so a token still queued then goes nowhere. The server
 * deletes itself after shutDown, so it must live on the heap and must not be used afterwards.
 */
#include "accel/auth/recaptcha_server.h"

#include "common/json/json_reader.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace quenzit {

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

// Stops inside the open title element; the caller appends the title text, and kStyle closes the
// element. kStyle in turn leaves the head open, so that the captcha page can add its script there.
constexpr std::string_view kPageHead = R"(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";

constexpr std::string_view kStyle = R"(</title>
<style>
  body { margin: 0; min-height: 100vh; display: flex; align-items: center; justify-content: center;
         background: #f3f4f6; font-family: -apple-system, "Segoe UI", "Microsoft YaHei", sans-serif; }
  .card { background: #ffffff; border-radius: 16px; padding: 40px 48px; text-align: center;
          box-shadow: 0 4px 24px rgba(0, 0, 0, 0.08); }
  h1 { font-size: 22px; margin: 0 0 24px; color: #1a1c1e; }
  .wrap { display: flex; justify-content: center; min-height: 78px; }
  .hint { margin-top: 24px; font-size: 13px; color: #6b7280; }
  .tick { font-size: 56px; color: #22c55e; }
  .ok { color: #16a34a; }
</style>
)";

} // namespace

RecaptchaServer::RecaptchaServer(
    std::string siteKey, std::string scriptHost, TokenHandler onToken, QObject* parent)
    : QAbstractHttpServer(parent)
    , siteKey_(std::move(siteKey))
    , scriptHost_(std::move(scriptHost))
    , onToken_(std::move(onToken))
{ }

bool RecaptchaServer::listen()
{
    // Port 0 lets the system choose a free port; the call returns the chosen one, or 0 on failure.
    port_ = QAbstractHttpServer::listen(QHostAddress(QHostAddress::LocalHost), 0);
    return port_ != 0;
}

void RecaptchaServer::stopListening()
{
    // Closing a listener leaves connections already accepted open, which lets shutDown deliver
    // their answers.
    for (QTcpServer* server : servers())
        server->close();
}

void RecaptchaServer::shutDown(bool force)
{
    stopListening();
    // A token call already queued finds the handler empty and does nothing.
    onToken_ = {};
    // The connections are children of the listeners.
    const QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>();
    int open = 0;
    for (QTcpSocket* socket : sockets) {
        if (force) {
            socket->abort();
            continue;
        }
        socket->disconnectFromHost();
        // A socket with nothing left to write disconnects at once and is not counted; one with
        // pending data stays in a closing state until it is flushed.
        if (socket->state() != QAbstractSocket::UnconnectedState) {
            ++open;
            connect(socket, &QTcpSocket::disconnected, this, [this] {
                if (--closing_ == 0)
                    deleteLater();
            });
        }
    }
    // Set before control returns to the event loop, where the remaining sockets finish. With three
    // sockets of which one closed at once, this is 2, and the second disconnect deletes the
    // server.
    closing_ = open;
    if (open == 0)
        deleteLater();
    else
        QTimer::singleShot(2000, this, [this] { deleteLater(); });
}

std::string RecaptchaServer::scriptString(std::string_view text)
{
    // JSON text is a valid script string; "<", ">" and "&" as escapes keep "</script>" and
    // comment openers from ending the element early.
    const std::string json = Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
    std::string out;
    out.reserve(json.size());
    for (const char c : json) {
        switch (c) {
        case '<':
            out += "\\u003c";
            break;
        case '>':
            out += "\\u003e";
            break;
        case '&':
            out += "\\u0026";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string RecaptchaServer::captchaPage(quint16 port, std::string_view siteKey, std::string_view scriptHost)
{
    std::string page(kPageHead);
    page += "人机验证";
    page += kStyle;
    page += "<script src=\"";
    // The host is a build setting; it holds no quotes (the build refuses them).
    page += scriptHost;
    page += "/recaptcha/api.js?render=explicit\" async defer></script>\n</head>\n<body>\n";
    page += "<div class=\"card\">\n  <h1>请完成人机验证</h1>\n"
            "  <div class=\"wrap\"><div id=\"recaptcha-container\"></div></div>\n"
            "  <p class=\"hint\">验证完成后将自动返回应用</p>\n</div>\n<script>\n";
    page += "  var callbackUrl = \"http://127.0.0.1:" + std::to_string(port) + "/callback\";\n";
    page += "  var siteKey = " + scriptString(siteKey) + ";\n";
    // The provider's script loads asynchronously and may not be ready yet, so the page looks for
    // its render function every 100 ms. The token is percent-encoded because formToken decodes the
    // body as a form.
    page += R"(  function onToken(token) {
    var xhr = new XMLHttpRequest();
    xhr.open('POST', callbackUrl, true);
    xhr.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
    xhr.send('token=' + encodeURIComponent(token));
  }
  function waitForRecaptcha() {
    if (window.grecaptcha && typeof window.grecaptcha.render === 'function') {
      grecaptcha.render('recaptcha-container', { 'sitekey': siteKey, 'callback': onToken });
    } else {
      setTimeout(waitForRecaptcha, 100);
    }
  }
  waitForRecaptcha();
</script>
</body>
</html>
)";
    return page;
}

std::string RecaptchaServer::replyPage()
{
    std::string page(kPageHead);
    page += "验证成功";
    page += kStyle;
    page += "</head>\n<body>\n<div class=\"card\">\n  <div class=\"tick\">&#10004;</div>\n"
            "  <h1 class=\"ok\">验证成功</h1>\n  <p class=\"hint\">请返回应用继续操作，可以关闭此页面。</p>\n"
            "</div>\n</body>\n</html>\n";
    return page;
}

std::string RecaptchaServer::formToken(const QByteArray& body)
{
    // A form body writes spaces as "+"; QUrlQuery leaves them as they stand.
    QByteArray text = body;
    // Must come before decoding: a real plus arrives as %2B and is still encoded here, so
    // "token=a+b%2Bc" gives "a b+c".
    text.replace('+', ' ');
    const QUrlQuery query(QString::fromUtf8(text));
    return query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toStdString();
}

bool RecaptchaServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // The path leaves out the query, so "/?x=1" gets the captcha page as well.
    const QString path = request.url().path();
    QHttpServerResponder responder = makeResponder(request, socket);
    if (request.method() == QHttpServerRequest::Method::Get && path == QLatin1String("/")) {
        responder.write(QByteArray::fromStdString(captchaPage(port_, siteKey_, scriptHost_)), kHtml);
        return true;
    }
    if (request.method() == QHttpServerRequest::Method::Post && path == QLatin1String("/callback")) {
        // A body of exactly 65536 bytes is still accepted.
        if (request.body().size() > kMaxCallbackBody) {
            responder.write(QHttpServerResponder::StatusCode::PayloadTooLarge);
            return true;
        }
        responder.write(QByteArray::fromStdString(replyPage()), kHtml);
        // The token is handed on once this request is done with, so whoever ends the captcha
        // can take the server down without pulling it from under the answer.
        const std::string token = formToken(request.body());
        if (!token.empty()) {
            // The lambda copies the token, since the local one is gone when it runs. With this
            // server as the context object, Qt drops the call if the server is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this, token] {
                    if (onToken_)
                        onToken_(token);
                },
                Qt::QueuedConnection);
        }
        return true;
    }
    // Unknown paths are answered here and reported as handled, as in the other branches, so the
    // return value is true throughout.
    responder.write(QHttpServerResponder::StatusCode::NotFound);
    return true;
}

void RecaptchaServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace quenzit
