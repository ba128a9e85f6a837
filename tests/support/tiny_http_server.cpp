/*
 * Listens on a loopback port and serves each connection from its readyRead signal. Bytes gather in
 * a property of the socket until a whole request is there; it is then parsed, recorded in received
 * and passed to the handler. An answer is written and the connection closed, while no answer
 * leaves the socket open.
 */
#include "tiny_http_server.h"

#include <QTcpSocket>

namespace quenzit::test {

TinyHttpServer::TinyHttpServer(Handler handler)
    : handler_(std::move(handler))
{
    // Port 0 lets the system pick a free port, which port() then reports.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
    });
}

void TinyHttpServer::serve(QTcpSocket* socket)
{
    // A request may arrive in several pieces, so each call joins the new bytes to the earlier ones
    // and parses from the start.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    Received request;
    qsizetype length = 0;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "content-type")
            request.contentType = value;
    }
    // The 4 is the blank line's CR LF CR LF: with headerEnd at 60 and a length of 10, the request
    // is whole at 74 bytes.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    socket->setProperty("buffer", QByteArray());
    received.push_back(request);
    const std::optional<Answer> answer = handler_(request);
    if (!answer)
        return;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer->status)
        + " X\r\nContent-Type: text/plain\r\n"
          "Content-Length: "
        + QByteArray::number(answer->body.size()) + "\r\nConnection: close\r\n\r\n" + answer->body;
    socket->write(reply);
    // Closes once the pending bytes are written, so the reply is not cut short.
    socket->disconnectFromHost();
}

} // namespace quenzit::test
