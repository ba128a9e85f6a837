#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <optional>
#include <vector>

namespace quenzit::test {

// A loopback HTTP/1.1 server of the test's own: records each request and answers what the test
// says, or nothing at all.
class TinyHttpServer : public QObject {
public:
    struct Received {
        QByteArray method;
        QByteArray path;
        QByteArray contentType;
        QByteArray body;
    };
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    // No answer: the connection stays open and silent.
    using Handler = std::function<std::optional<Answer>(const Received&)>;

    explicit TinyHttpServer(Handler handler);
    quint16 port() const { return server_.serverPort(); }

    std::vector<Received> received;

private:
    void serve(QTcpSocket* socket);

    Handler handler_;
    QTcpServer server_;
};

} // namespace quenzit::test
