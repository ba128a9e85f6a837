#include "accel/config/direct_http_client.h"

#include "common/http/qt_http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

namespace quenzit {

DirectHttpClient::DirectHttpClient()
    : manager_(std::make_unique<QNetworkAccessManager>())
{
    // An explicit "no proxy" on the manager outranks the application-wide proxy and its factory.
    manager_->setProxy(QNetworkProxy::NoProxy);
    client_ = std::make_unique<QtHttpClient>([] { return QStringLiteral("Quenzit"); }, manager_.get());
}

DirectHttpClient::~DirectHttpClient()
{
    // The client refers to the manager; it goes first.
    client_.reset();
}

QCoro::Task<HttpResponse> DirectHttpClient::getBytes(QUrl url)
{
    return client_->getBytes(std::move(url));
}

} // namespace quenzit
