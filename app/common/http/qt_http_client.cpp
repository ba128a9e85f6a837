/*
 * Downloads a URL with Qt and turns the outcome into an HttpResponse or an HttpError. getBytes()
 * prepares the request and perform() runs it: timers, size checks and the cancel token all end the
 * request through one shared Watch, which records the first cause and aborts the reply. After the
 * wait, perform() looks at that cause first, then the size, the status and Qt's own error, and
 * only then reads the body.
 */
#include "common/http/qt_http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

#include <string>
#include <utility>

namespace quenzit {

namespace {

constexpr int maxRedirects = 5;

// The coroutine may resume inside one of the reply's own signals, where deleting the sender at
// once would pull it from under Qt.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

} // namespace

HttpError::Kind QtHttpClient::errorKind(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return HttpError::Kind::cancelled;
    case QNetworkReply::TimeoutError:
        return HttpError::Kind::timeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return HttpError::Kind::connection;
    default:
        return HttpError::Kind::unknown;
    }
}

// A null manager makes the client create and own one. ownedManager_ must be declared before
// manager_, which reads it during construction.
QtHttpClient::QtHttpClient(
    UserAgentSource userAgent, QNetworkAccessManager* manager, TimerSource& timers, Limits limits)
    : userAgent_(std::move(userAgent))
    , ownedManager_(manager ? nullptr : std::make_unique<QNetworkAccessManager>())
    , manager_(manager ? manager : ownedManager_.get())
    , timers_(timers)
    , limits_(limits)
{ }

QtHttpClient::~QtHttpClient() = default;

QCoro::Task<HttpResponse> QtHttpClient::getBytes(QUrl url)
{
    QNetworkRequest request(url);
    const QString userAgent = userAgent_ ? userAgent_() : QString();
    // The observer sees the same text the request will carry.
    if (observer_)
        observer_(url, userAgent);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    // Follows redirects, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    co_return co_await perform(*manager_, request, timers_, limits_, std::nullopt, boundTexts_);
}

// Uses the largest unit that divides evenly: 2097152 is "2 MiB", 2048 is "2 KiB", 1536 stays "1536
// bytes".
QString QtHttpClient::sizeText(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    if (bytes > 0 && bytes % (kib * kib) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (kib * kib));
    if (bytes > 0 && bytes % kib == 0)
        return QStringLiteral("%1 KiB").arg(bytes / kib);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString QtHttpClient::durationText(std::chrono::milliseconds duration)
{
    const qint64 ms = duration.count();
    // 90000 is no whole number of minutes, so it reads "90 s"; 120000 reads "2 min".
    if (ms > 0 && ms % 60000 == 0)
        return QStringLiteral("%1 min").arg(ms / 60000);
    if (ms > 0 && ms % 1000 == 0)
        return QStringLiteral("%1 s").arg(ms / 1000);
    return QStringLiteral("%1 ms").arg(ms);
}

namespace {

// What ended a request before the network stack did.
struct Watch {
    QPointer<QNetworkReply> reply;
    std::unique_ptr<Timer> phase; // connecting, then idle
    std::unique_ptr<Timer> total;
    std::optional<HttpError::Kind> endedBy;
    std::string why;

    void end(HttpError::Kind kind, std::string text)
    {
        // The first cause wins; a later timer or cancel changes nothing.
        if (endedBy || !reply)
            return;
        // Set before abort(), which can emit the reply's signals before it returns.
        endedBy = kind;
        why = std::move(text);
        reply->abort();
    }
};

std::string httpBoundText(
    const std::function<QString(const QString&)>& localized, const char* english, const QString& bound)
{
    return (localized ? localized(bound) : QString::fromLatin1(english).arg(bound)).toStdString();
}

} // namespace

// Values live in the coroutine's frame, but manager and timers are references and must outlive the
// request.
QCoro::Task<HttpResponse> QtHttpClient::perform(QNetworkAccessManager& manager, QNetworkRequest request,
    TimerSource& timers, Limits limits, std::optional<CancelToken> token, HttpBoundTexts texts)
{
    auto watch = std::make_shared<Watch>();
    std::unique_ptr<QNetworkReply, DeleteLater> reply(manager.get(request));
    watch->reply = reply.get();
    // The callbacks hold the watch weakly, so one that fires after perform() has ended finds
    // nothing and returns.
    std::weak_ptr<Watch> weak = watch;
    // Checked as the body grows, before it is read: the reply keeps what arrives until then.
    const auto bounded = [weak, limits, tooLarge = texts.tooLarge](qint64 size) {
        auto w = weak.lock();
        if (!w || size <= limits.maxBody)
            return;
        w->end(HttpError::Kind::tooLarge, httpBoundText(tooLarge, tooLargeText, sizeText(limits.maxBody)));
    };
    auto idle = [weak, &timers, limits] {
        if (auto w = weak.lock(); w && !w->endedBy) {
            // Replaces the connect timer on the first sign of progress and itself on each later
            // one, so limits.idle measures silence, not the whole transfer.
            w->phase = timers.startSingleShot(limits.idle, [weak] {
                if (auto w = weak.lock())
                    w->end(HttpError::Kind::timeout, "Receive timed out: no data from the server");
            });
        }
    };
    watch->phase = timers.startSingleShot(limits.connect, [weak] {
        if (auto w = weak.lock())
            w->end(HttpError::Kind::timeout, "Connection timed out");
    });
    if (limits.total) {
        // Never restarted, so it bounds the whole request even while data keeps arriving.
        watch->total = timers.startSingleShot(*limits.total,
            [weak, why = httpBoundText(texts.tooSlow, tooSlowText, durationText(*limits.total))] {
                if (auto w = weak.lock())
                    w->end(HttpError::Kind::timeout, why);
            });
    }
    QObject::connect(reply.get(), &QNetworkReply::requestSent, reply.get(), idle);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), idle);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), idle);
    QNetworkReply* const raw = reply.get();
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, bounded] {
        // An announced length over the bound ends the request without waiting for that much to
        // arrive; without the header the checks below decide.
        const QVariant announced = raw->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid())
            bounded(announced.toLongLong());
    });
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw,
        [bounded](qint64 received, qint64) { bounded(received); });
    QObject::connect(raw, &QIODevice::readyRead, raw, [raw, bounded] { bounded(raw->bytesAvailable()); });
    CancelToken::Id cancelId = 0;
    if (token) {
        // A token already cancelled calls back right here and returns id 0; removing 0 later does
        // nothing, since registered ids start at 1.
        cancelId = token->onCancel([weak] {
            if (auto w = weak.lock())
                w->end(HttpError::Kind::cancelled, "Request cancelled");
        });
    }

    if (!reply->isFinished())
        co_await reply.get();
    watch->phase.reset();
    watch->total.reset();
    if (token)
        token->remove(cancelId);

    // Comes first because abort() leaves Qt's own error on the reply, which would hide that a
    // timeout or the size was the reason.
    if (watch->endedBy)
        throw HttpError(*watch->endedBy, watch->why);
    // The last bytes may have come with the end of the reply, past every signal above.
    if (reply->bytesAvailable() > limits.maxBody)
        throw HttpError(
            HttpError::Kind::tooLarge, httpBoundText(texts.tooLarge, tooLargeText, sizeText(limits.maxBody)));
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    // Tested before error(), because Qt also reports an error for statuses such as 404, and the
    // caller would lose the status.
    if (status != 0 && !isSuccess(status))
        throw HttpError(HttpError::Kind::badResponse, networkExceptionText, status);
    if (reply->error() != QNetworkReply::NoError) {
        const auto kind = errorKind(reply->error());
        if (kind == HttpError::Kind::unknown)
            throw HttpError(kind, unknownNetworkErrorText);
        throw HttpError(kind, reply->errorString().toStdString());
    }

    HttpResponse response;
    response.status = status;
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    co_return response;
}

} // namespace quenzit
