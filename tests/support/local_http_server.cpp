/*
 * Answers HTTP requests on a loopback port, driven by Qt signals. Each connection collects bytes
 * until its header block is complete; the request is then recorded and either held or answered.
 * The answer is one reply with its length, or an endless stream while a chunk is set. Both are
 * looked up at the moment of answering, so a held request gets the reply in force at release().
 */
#include "local_http_server.h"

#include <QTimer>

#include <memory>
#include <utility>

namespace quenzit::test {

LocalHttpServer::LocalHttpServer()
{
    // Port 0 lets the system pick a free port, which url() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(socket);
    });
}

QUrl LocalHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void LocalHttpServer::serve(QTcpSocket* socket)
{
    // Headers may arrive over several readyRead signals, so the bytes gathered so far must outlive
    // one call.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const auto end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        Request request;
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        request.path = start.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Splitting at '\n' leaves a '\r' that trimmed() removes. Only the first colon
            // separates, so "Host: localhost:8080" is kept as "host" with "localhost:8080".
            const QByteArray line = lines[i].trimmed();
            const auto colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        requests_.append(request);
        if (holding_)
            held_.append(socket);
        else
            answer(socket);
    });
}

void LocalHttpServer::release()
{
    holding_ = false;
    for (const auto& socket : std::exchange(held_, {})) {
        if (socket)
            answer(socket);
    }
}

int LocalHttpServer::heldOpen() const
{
    int open = 0;
    for (const auto& socket : held_) {
        // A closed socket exists until its deferred deletion runs, so a non-null pointer alone
        // does not mean open.
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    }
    return open;
}

void LocalHttpServer::answer(QTcpSocket* socket)
{
    if (!endless_.chunk.isEmpty()) {
        stream(socket);
        return;
    }
    QByteArray text = "HTTP/1.1 " + QByteArray::number(reply_.status) + " Status\r\n";
    text += "Content-Length: " + QByteArray::number(reply_.body.size()) + "\r\n";
    text += "Connection: close\r\n";
    for (const auto& [name, value] : reply_.headers)
        text += name + ": " + value + "\r\n";
    text += "\r\n" + reply_.body;
    socket->write(text);
    // Closes only after the bytes still queued have been written.
    socket->disconnectFromHost();
}

void LocalHttpServer::stream(QTcpSocket* socket)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(reply_.status) + " Status\r\n";
    text += "Connection: close\r\n";
    for (const auto& [name, value] : reply_.headers)
        text += name + ": " + value + "\r\n";
    socket->write(text + "\r\n");
    // As a child of the socket, the timer ends with it.
    auto* timer = new QTimer(socket);
    const QByteArray chunk = endless_.chunk;
    connect(timer, &QTimer::timeout, socket, [socket, chunk] {
        // With a 100-byte chunk, nothing is added once 400 bytes wait, so a stalled client can't
        // make the queue grow without end.
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * chunk.size())
            socket->write(chunk);
    });
    timer->start(endless_.everyMs);
}

} // namespace quenzit::test
