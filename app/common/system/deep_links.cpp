/*
 * Gathers links that open the app, keeps them until a handler is set, and carries them between
 * processes over a local socket. Links from the command line and from the socket both pass through
 * arrive(), which delivers or queues them. On the serving side accept() collects each connection's
 * bytes until the peer disconnects, then receive() splits them into lines and calls the knock
 * handler. On the sending side handOver() writes one link per line and closes the connection,
 * which marks the end of the message; an empty message is still a knock.
 */
#include "common/system/deep_links.h"

#include "common/files/app_path.h"
#include "common/log/common_print.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace quenzit {

LocalDeepLinks::LocalDeepLinks(QString serverName, QStringList commandLineLinks)
    : serverName_(std::move(serverName))
{
    for (const QString& link : commandLineLinks)
        arrive(link);
    // Kept besides the queue, because handOver() sends this list when another process holds the
    // lock.
    commandLineLinks_ = std::move(commandLineLinks);
}

LocalDeepLinks::~LocalDeepLinks() = default;

LocalDeepLinks& LocalDeepLinks::instance()
{
    static LocalDeepLinks links(AppPath::instance().linkServerName(),
        linksIn(QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList()));
    return links;
}

QStringList LocalDeepLinks::linksIn(const QStringList& arguments)
{
    QStringList links;
    // Argument 0 is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // One link per line travels to the running instance; a line break cannot be part of one.
        if (argument.startsWith(QLatin1String("quenzit:"), Qt::CaseInsensitive)
            && !argument.contains(QLatin1Char('\n')) && !argument.contains(QLatin1Char('\r')))
            links.push_back(argument);
    }
    return links;
}

bool LocalDeepLinks::serve()
{
    if (server_ && server_->isListening())
        return true;
    server_ = std::make_unique<QLocalServer>();
    // Must precede listen(), which creates the socket with these access rights.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the lock holder gets here, so a socket already there was left by a holder that died.
    QLocalServer::removeServer(serverName_);
    if (!server_->listen(serverName_)) {
        error_ = server_->errorString();
        commonPrint().log("link server not listening: " + error_.toStdString(), LogLevel::warning);
        server_.reset();
        return false;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, this, [this] { accept(); });
    return true;
}

void LocalDeepLinks::accept()
{
    // Several connections may be pending by the time the signal is handled, so all are taken.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        struct Message {
            QByteArray bytes;
            bool refused = false;
        };
        auto buffer = std::make_shared<Message>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->bytes += socket->readAll();
            // Measured after every chunk, so an oversized message is cut off while it arrives;
            // exactly 65536 bytes still pass.
            if (buffer->bytes.size() > kMaxMessageBytes) {
                buffer->bytes.clear();
                // Set before abort(), which can emit disconnected: the handler below must already
                // see the flag to drop the message.
                buffer->refused = true;
                socket->abort();
            }
        });
        QObject::connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            // Takes what is still unread at the close. The size is then checked again, as this
            // last piece has not been measured.
            if (!buffer->refused)
                buffer->bytes += socket->readAll();
            if (!buffer->refused && buffer->bytes.size() <= kMaxMessageBytes)
                receive(buffer->bytes);
            // Deferred because the socket is still emitting this signal.
            socket->deleteLater();
        });
    }
}

void LocalDeepLinks::receive(const QByteArray& message)
{
    // "a\nb\n" splits into "a", "b" and an empty piece, which is skipped.
    for (const QByteArray& line : message.split('\n')) {
        const QString link = QString::fromUtf8(line).trimmed();
        if (!link.isEmpty())
            arrive(link);
    }
    if (knockHandler_)
        knockHandler_();
}

bool LocalDeepLinks::handOver(std::chrono::milliseconds timeout)
{
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    // The timeout bounds each wait, not the whole call: connecting, every write and closing may
    // each take that long.
    if (!socket.waitForConnected(int(timeout.count()))) {
        error_ = socket.errorString();
        return false;
    }
    QByteArray message;
    for (const QString& link : commandLineLinks_)
        message += link.toUtf8() + '\n';
    if (!message.isEmpty())
        socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(timeout.count()))) {
            error_ = socket.errorString();
            return false;
        }
    }
    socket.disconnectFromServer();
    // A slow close does not fail the call, as the bytes were already written.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(timeout.count()));
    return true;
}

void LocalDeepLinks::setLinkHandler(Handler handler)
{
    handler_ = std::move(handler);
    if (handler_ && !waiting_.empty())
        flushSoon();
}

void LocalDeepLinks::arrive(const QString& link)
{
    // Direct delivery needs an empty queue; otherwise a new link would overtake older ones that
    // still wait for the flush.
    if (handler_ && waiting_.empty()) {
        handler_(link);
        return;
    }
    // Nobody listens yet (the command line's own link, or a link before the first frame): keep
    // the newest few.
    waiting_.push_back(link);
    // With 32 links waiting, a 33rd pushes out the oldest.
    if (waiting_.size() > kMaxWaiting)
        waiting_.pop_front();
    if (handler_)
        flushSoon();
}

void LocalDeepLinks::flushSoon()
{
    QTimer::singleShot(0, this, [this] {
        while (handler_ && !waiting_.empty()) {
            const QString link = waiting_.front();
            // Taken out before the call, so a nested event loop in the handler cannot deliver the
            // link twice. Several flushes may be pending; later ones find the queue empty and do
            // nothing.
            waiting_.pop_front();
            handler_(link);
        }
    });
}

} // namespace quenzit
