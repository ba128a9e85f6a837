#pragma once

#include <QAbstractHttpServer>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quenzit {

// The loopback page of one captcha: "GET /" serves the page that runs the provider's captcha with
// the site key in the user's browser, and "POST /callback" receives the token the page posts back.
// Anything else gets 404. Listens on 127.0.0.1 on a port the system picks; destroying it drops
// the listener and every open connection.
class RecaptchaServer : public QAbstractHttpServer {
public:
    using TokenHandler = std::function<void(const std::string& token)>;

    // A callback body beyond this is refused unread (413) and ends nothing.
    static constexpr qsizetype kMaxCallbackBody = 64 * 1024;

    RecaptchaServer(
        std::string siteKey, std::string scriptHost, TokenHandler onToken, QObject* parent = nullptr);

    // Binds 127.0.0.1 on a free port; false when that fails.
    bool listen();
    quint16 port() const { return port_; }
    // Stops accepting connections at once.
    void stopListening();
    // Stops listening and goes: with `force` open connections are dropped at once; otherwise
    // answers already written are delivered first (for at most 2 s).
    void shutDown(bool force);

    // The captcha page for this port and key. The key is written into the script as an escaped
    // string, so no key can add markup or script to the page.
    static std::string captchaPage(quint16 port, std::string_view siteKey, std::string_view scriptHost);
    static std::string replyPage();
    // The key as a script string literal that is also safe inside an HTML script element.
    static std::string scriptString(std::string_view text);
    // The "token" field of a form-encoded body; "" when missing.
    static std::string formToken(const QByteArray& body);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    std::string siteKey_;
    std::string scriptHost_;
    TokenHandler onToken_;
    quint16 port_ = 0;
    int closing_ = 0;
};

} // namespace quenzit
