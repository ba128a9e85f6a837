#include "common/http/qt_http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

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

QtHttpClient::QtHttpClient(UserAgentSource userAgent, QNetworkAccessManager* manager)
    : userAgent_(std::move(userAgent))
    , ownedManager_(manager ? nullptr : std::make_unique<QNetworkAccessManager>())
    , manager_(manager ? manager : ownedManager_.get())
{ }

QtHttpClient::~QtHttpClient() = default;

QCoro::Task<HttpResponse> QtHttpClient::getBytes(QUrl url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);

    std::unique_ptr<QNetworkReply, DeleteLater> reply(manager_->get(request));
    co_await reply.get();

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
