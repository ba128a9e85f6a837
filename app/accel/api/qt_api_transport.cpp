/*
 * Sends one request through a Qt network manager and turns the finished reply into an ApiReply or
 * an ApiTransportError. send() picks the manager by host, starts the request and awaits the reply,
 * while the reply's progress signals move a PhaseWatch from one time limit to the next. An overrun
 * aborts the reply, which finishes it and lets the coroutine go on to throw the recorded kind.
 */
#include "accel/api/qt_api_transport.h"

#include "common/http/qt_http_client.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

#include <optional>
#include <utility>

namespace quenzit {

namespace {

constexpr int kMaxRedirects = 5;

// Qt forbids deleting a reply outright in a slot of its finished() signal, and the coroutine may
// be resumed from there, so deletion waits for the event loop.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

ApiErrorKind kindOf(QNetworkReply::NetworkError error)
{
    // Tested first because the kinds handled below have none for a certificate. Overruns of the
    // phase limits don't pass through here; they carry their own kind.
    if (error == QNetworkReply::SslHandshakeFailedError)
        return ApiErrorKind::badCertificate;
    switch (QtHttpClient::errorKind(error)) {
    case HttpError::Kind::cancelled:
        return ApiErrorKind::cancel;
    case HttpError::Kind::timeout:
        return ApiErrorKind::connectionTimeout;
    case HttpError::Kind::connection:
        return ApiErrorKind::connectionError;
    case HttpError::Kind::badResponse:
    case HttpError::Kind::tooLarge:
    case HttpError::Kind::unknown:
        break;
    }
    return ApiErrorKind::unknown;
}

// Errors of the network layer (codes below 200) mean the answer did not arrive whole, even when a
// status line did; content, protocol and server errors come with a complete answer.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    // A 404 arrives as ContentNotFoundError (203) and stays an answer; RemoteHostClosedError (2)
    // does not, even after a 200 status line.
    return error != QNetworkReply::NoError && static_cast<int>(error) < 200;
}

// The phase limits of one request. Owned by the request's coroutine; destroying it stops the timer.
struct PhaseWatch {
    QNetworkReply* reply = nullptr;
    TimerSource* timers = nullptr;
    std::unique_ptr<Timer> timer;
    std::optional<ApiErrorKind> overrun;

    void arm(std::chrono::milliseconds limit, ApiErrorKind kind)
    {
        // Assigning destroys the previous timer, so one limit runs at a time. The callback keeps
        // this pointer, so the watch must stay where it is once armed.
        timer = timers->startSingleShot(limit, [this, kind] {
            if (overrun || reply->isFinished())
                return;
            // Set before abort(), which can emit finished() before it returns; the code after the
            // await must find the kind in place.
            overrun = kind;
            reply->abort();
        });
    }
};

} // namespace

// ownNetwork_ is declared before network_ and so initialised first, which lets network_ take its
// pointer.
QtApiTransport::QtApiTransport(QNetworkAccessManager* network, TimerSource& timers, Limits limits)
    : ownNetwork_(network ? nullptr : std::make_unique<QNetworkAccessManager>())
    , network_(network ? network : ownNetwork_.get())
    , direct_(std::make_unique<QNetworkAccessManager>())
    , timers_(timers)
    , limits_(limits)
{
    // An explicit "no proxy" on the manager outranks the application-wide proxy and its factory.
    direct_->setProxy(QNetworkProxy::NoProxy);
}

QtApiTransport::~QtApiTransport() = default;

bool QtApiTransport::isLoopbackHost(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QNetworkAccessManager* QtApiTransport::managerFor(const QUrl& url)
{
    return isLoopbackHost(url) ? direct_.get() : network_;
}

QCoro::Task<ApiReply> QtApiTransport::send(ApiRequest request)
{
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(request.url));
    // A relative address such as "/user" is valid to QUrl but has no host, hence the second test.
    if (!url.isValid() || url.host().isEmpty())
        throw ApiTransportError(ApiErrorKind::unknown, "invalid address: " + request.url);

    QNetworkRequest outgoing(url);
    for (const auto& [name, value] : request.headers)
        outgoing.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // Follows redirects except from https down to http. One redirect beyond the maximum ends in a
    // network-layer error, so it is thrown and not returned as an answer.
    outgoing.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    outgoing.setMaximumRedirectsAllowed(kMaxRedirects);

    QNetworkAccessManager* manager = managerFor(url);
    const QByteArray body = QByteArray::fromStdString(request.body);
    QNetworkReply* started = nullptr;
    if (request.method == "GET" && body.isEmpty())
        started = manager->get(outgoing);
    else if (request.method == "POST")
        started = manager->post(outgoing, body);
    else
        started = manager->sendCustomRequest(outgoing, QByteArray::fromStdString(request.method), body);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(started);

    PhaseWatch watch {reply.get(), &timers_, nullptr, std::nullopt};
    bool receiving = false;
    watch.arm(limits_.connect, ApiErrorKind::connectionTimeout);
    auto startReceiving = [&] {
        receiving = true;
        watch.arm(limits_.receive, ApiErrorKind::receiveTimeout);
    };
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), [&](qint64 sent, qint64) {
        // An upload report that comes after receiving began must not bring the send limit back.
        if (receiving || sent <= 0)
            return;
        watch.arm(limits_.send, ApiErrorKind::sendTimeout);
    });
    QObject::connect(reply.get(), &QNetworkReply::requestSent, reply.get(), startReceiving);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), startReceiving);
    // Every chunk starts the receive limit afresh: with the default 30 s, chunks 20 s apart can go
    // on for minutes, but a silence of 30 s ends the request.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), startReceiving);

    co_await reply.get();
    watch.timer.reset();
    // The reply outlives this coroutine until its deferred deletion, and the lambdas refer to
    // locals here, so they must be cut off first.
    QObject::disconnect(reply.get(), nullptr, reply.get(), nullptr);

    // Comes before the reply's own error, because abort() leaves a cancellation there that
    // kindOf() would report as cancel.
    if (watch.overrun)
        throw ApiTransportError(*watch.overrun, "no progress within the time limit");
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    if (status == 0 || isTransportFailure(reply->error()))
        throw ApiTransportError(kindOf(reply->error()), reply->errorString().toStdString());

    ApiReply answer;
    answer.status = status;
    for (const auto& [name, value] : reply->rawHeaderPairs())
        answer.headers.emplace_back(name.toStdString(), value.toStdString());
    answer.body = reply->readAll().toStdString();
    co_return answer;
}

} // namespace quenzit
