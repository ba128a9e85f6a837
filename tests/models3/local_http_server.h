#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace quenzit::test {

// A one-answer HTTP/1.1 server on an ephemeral loopback port. It records what each request sent
// and answers every request with the reply set last, then closes the connection.
class LocalHttpServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
    };

    LocalHttpServer();

    QUrl url(const QString& path = QStringLiteral("/")) const;
    void setReply(Reply reply) { reply_ = std::move(reply); }
    const QList<Request>& requests() const { return requests_; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    Reply reply_;
    QList<Request> requests_;
};

} // namespace quenzit::test
