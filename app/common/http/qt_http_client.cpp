#include "common/http/qt_http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

#include <utility>

namespace quenzit {

namespace {

constexpr int maxRedirects = 5;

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
    if (observer_)
        observer_(url, userAgent);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    co_return co_await perform(*manager_, request, timers_, limits_);
}

namespace {

// What ended a request before the network stack did.
struct Watch {
    QPointer<QNetworkReply> reply;
    std::unique_ptr<Timer> phase; // connecting, then idle
    std::unique_ptr<Timer> total;
    std::optional<HttpError::Kind> endedBy;
    const char* why = nullptr;

    void end(HttpError::Kind kind, const char* text)
    {
        if (endedBy || !reply)
            return;
        endedBy = kind;
        why = text;
        reply->abort();
    }
};

} // namespace

QCoro::Task<HttpResponse> QtHttpClient::perform(QNetworkAccessManager& manager, QNetworkRequest request,
    TimerSource& timers, Limits limits, std::optional<CancelToken> token)
{
    auto watch = std::make_shared<Watch>();
    std::unique_ptr<QNetworkReply, DeleteLater> reply(manager.get(request));
    watch->reply = reply.get();
    std::weak_ptr<Watch> weak = watch;
    auto idle = [weak, &timers, limits] {
        if (auto w = weak.lock(); w && !w->endedBy) {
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
        watch->total = timers.startSingleShot(*limits.total, [weak] {
            if (auto w = weak.lock())
                w->end(HttpError::Kind::timeout, "Request timed out");
        });
    }
    QObject::connect(reply.get(), &QNetworkReply::requestSent, reply.get(), idle);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), idle);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), idle);
    CancelToken::Id cancelId = 0;
    if (token) {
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

    if (watch->endedBy)
        throw HttpError(*watch->endedBy, watch->why);
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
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
