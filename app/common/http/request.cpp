#include "common/http/request.h"

#include "common/files/app_path.h"
#include "common/json/json_reader.h"
#include "common/system/build_settings.h"
#include "common/time/completer.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace quenzit {

Request::Request(TimerSource& timers, HelperService helper)
    : timers_(timers)
    , helper_(std::move(helper))
    , network_(std::make_unique<QNetworkAccessManager>())
{
    network_->setProxy(QNetworkProxy::NoProxy);
}

Request::~Request() = default;

Request& Request::instance()
{
    static ProcessListenerCheck installedService(AppPath::instance().helperPath());
    static Request request(qtTimerSource(),
        HelperService {AppPath::instance().corePath(), std::string(BuildSettings::kernelDigest()),
            &installedService, kHelperPort});
    return request;
}

bool Request::trustListener()
{
    return !helper_.listenerCheck || helper_.listenerCheck->isInstalledService(helper_.port);
}

QCoro::Task<Request::Reply> Request::send(QString route, bool post, QByteArray body)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(helper_.port);
    url.setPath(route);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kUserAgent));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));

    QPointer<QNetworkReply> reply = post ? network_->post(request, body) : network_->get(request);
    Completer<bool> finished;
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [finished]() mutable { finished.safeComplete(true); });
    // A request abandoned at its limit may still end later; its reply is then dropped unread.
    std::unique_ptr<Timer> limit
        = timers_.startSingleShot(kHelperTimeout, [finished]() mutable { finished.safeComplete(false); });
    auto waiting = finished.future();
    const bool inTime = co_await std::move(waiting);
    limit.reset();
    if (!reply)
        co_return Reply {};
    reply->deleteLater();
    if (!inTime) {
        reply->abort();
        co_return Reply {};
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0)
        co_return Reply {};
    co_return Reply {status, QString::fromUtf8(reply->readAll())};
}

QCoro::Task<bool> Request::pingHelper()
{
    if (!trustListener())
        co_return false;
    auto sending = send(QStringLiteral("/ping"), false, {});
    const Reply reply = co_await std::move(sending);
    co_return reply.status == 200 && reply.text.toStdString() == helper_.expectedDigest;
}

QCoro::Task<bool> Request::startCoreByHelper(QString arg)
{
    if (!trustListener())
        co_return false;
    Json body = Json::object();
    body["path"] = helper_.corePath.toStdString();
    body["arg"] = arg.toStdString();
    const std::string text = body.dump();
    auto sending = send(QStringLiteral("/start"), true, QByteArray::fromStdString(text));
    const Reply reply = co_await std::move(sending);
    co_return reply.status == 200 && reply.text.isEmpty();
}

QCoro::Task<bool> Request::stopCoreByHelper()
{
    auto sending = send(QStringLiteral("/stop"), true, {});
    const Reply reply = co_await std::move(sending);
    co_return reply.status == 200 && reply.text.isEmpty();
}

} // namespace quenzit
