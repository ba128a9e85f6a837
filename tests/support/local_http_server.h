#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace quenzit::test {

// A one-answer HTTP/1.1 server on an ephemeral loopback port. It records what each request sent
// and answers every request with the reply set last, then closes the connection. While holding,
// requests are recorded but wait for their answer until release().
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
    void setReply(Reply reply)
    {
        reply_ = std::move(reply);
        endless_ = {};
    }
    // From now on a reply with status 200 whose body has no end: after the headers (without a
    // length), `chunk` again every `everyMs` until the client goes. No more than a few chunks
    // wait for a client that stops reading. setReply ends it.
    void setEndlessReply(QByteArray chunk, int everyMs)
    {
        reply_ = {};
        endless_ = {std::move(chunk), everyMs};
    }
    const QList<Request>& requests() const { return requests_; }
    void hold() { holding_ = true; }
    void release();
    // Held requests whose connection the client has not closed yet.
    int heldOpen() const;
    quint16 port() const { return server_.serverPort(); }

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket);
    void stream(QTcpSocket* socket);

    QTcpServer server_;
    Reply reply_;
    struct Endless {
        QByteArray chunk; // empty: none
        int everyMs = 0;
    } endless_;
    QList<Request> requests_;
    bool holding_ = false;
    QList<QPointer<QTcpSocket>> held_;
};

} // namespace quenzit::test
