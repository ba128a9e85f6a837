/*
 * Sends HTTP requests over three separate network managers: one reaches the local helper service
 * directly, the other two follow the app's proxy decision, for general requests and for downloads.
 * Helper calls go through send(), which races the reply against a timer and turns a failed or late
 * request into status 0, so ping, start and stop only have to compare status and text. Downloads
 * go through one long-lived client whose callbacks read options_ at the moment of use. General
 * requests use the static QtHttpClient::perform() instead, with a time limit given per call.
 */
#include "common/http/request.h"

#include "common/diagnostics/diagnostic_redaction.h"
#include "common/files/app_path.h"
#include "common/http/http_overrides.h"
#include "common/json/json_reader.h"
#include "common/log/common_print.h"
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
    : Request(timers, std::move(helper), Options {})
{ }

Request::Request(TimerSource& timers, HelperService helper, Options options)
    : timers_(timers)
    , helper_(std::move(helper))
    , options_(std::move(options))
    , network_(std::make_unique<QNetworkAccessManager>())
    , general_(std::make_unique<QNetworkAccessManager>())
    , download_(std::make_unique<QNetworkAccessManager>())
{
    // Set explicitly, because a manager without a proxy of its own falls back to the
    // application-wide one, which could send loopback requests elsewhere.
    network_->setProxy(QNetworkProxy::NoProxy);
    VorlaneHttpOverrides::attachTo(*general_);
    VorlaneHttpOverrides::attachTo(*download_);
    // The callbacks given to this client capture this and look into options_ on every call, so a
    // later setOptions() reaches them. The limits are handed over once, here.
    downloadClient_ = std::make_unique<QtHttpClient>(
        [this] {
            const std::string agent = options_.userAgent ? options_.userAgent() : std::string(kUserAgent);
            return QString::fromStdString(agent);
        },
        download_.get(), timers_, options_.limits);
    downloadClient_->setBoundTexts({[this](const QString& size) {
                                        return options_.boundTexts.tooLarge
                                            ? options_.boundTexts.tooLarge(size)
                                            : QString::fromLatin1(QtHttpClient::tooLargeText).arg(size);
                                    },
        [this](const QString& duration) {
            return options_.boundTexts.tooSlow ? options_.boundTexts.tooSlow(duration)
                                               : QString::fromLatin1(QtHttpClient::tooSlowText).arg(duration);
        }});
    downloadClient_->setRequestObserver([this](const QUrl& url, const QString& userAgent) {
        // The two-argument arg() fills both places in one pass. Chained calls would take an escape
        // such as %1F in the address for a place marker and put the user agent there.
        log(QStringLiteral("[UA] request %1 userAgent=\"%2\"")
                .arg(DiagnosticRedaction::maskUrl(url), userAgent)
                .toStdString(),
            LogLevel::info);
    });
}

Request::~Request()
{
    // The client refers to its manager; it goes first.
    downloadClient_.reset();
}

void Request::setOptions(Options options)
{
    // getGeneral() reads its limits from here on each call, so new limits apply to it at once,
    // while the download client keeps those it was built with.
    options_ = std::move(options);
}

void Request::log(std::string_view line, LogLevel level) const
{
    if (options_.log)
        options_.log(line, level);
    else
        commonPrint().log(line, level);
}

HttpClient& Request::downloadClient()
{
    return *downloadClient_;
}

QCoro::Task<HttpResponse> Request::getFileResponseForUrl(QString url)
{
    const QUrl address(url);
    std::exception_ptr failure;
    try {
        co_return co_await downloadClient_->getBytes(address);
    } catch (...) {
        // Reached only on failure, since success has already returned; the pointer is therefore
        // never null when it is rethrown below.
        failure = std::current_exception();
    }
    const auto text = [&](const Text& localized, const char* english) {
        return (localized ? localized() : QString::fromLatin1(english)).toStdString();
    };
    try {
        std::rethrow_exception(failure);
    } catch (const HttpError& error) {
        log("getFileResponseForUrl error "
                + DiagnosticRedaction::maskUrlIn(QString::fromStdString(error.what()), address).toStdString(),
            LogLevel::info);
        // Only the text is replaced. Kind and status are carried over, so a caller can still tell
        // a 404 from a 500.
        if (error.kind() == HttpError::Kind::badResponse)
            throw HttpError(error.kind(), text(options_.networkException, QtHttpClient::networkExceptionText),
                error.status());
        if (error.kind() == HttpError::Kind::unknown)
            throw HttpError(
                error.kind(), text(options_.unknownNetworkError, QtHttpClient::unknownNetworkErrorText));
        throw;
    } catch (const std::exception& error) {
        log("getFileResponseForUrl error "
                + DiagnosticRedaction::maskUrlIn(QString::fromStdString(error.what()), address).toStdString(),
            LogLevel::info);
        // Other standard exceptions become an HttpError too, so a caller that handles HttpError
        // need not know what else the download may throw.
        throw HttpError(HttpError::Kind::unknown,
            text(options_.unknownNetworkError, QtHttpClient::unknownNetworkErrorText));
    }
}

QCoro::Task<QString> Request::getTextResponseForUrl(QString url)
{
    // Bytes that are not valid UTF-8 become replacement characters; they do not make the call
    // fail.
    const HttpResponse response = co_await downloadClient_->getBytes(QUrl(url));
    co_return QString::fromUtf8(response.body);
}

QCoro::Task<HttpResponse> Request::getGeneral(QUrl url, CancelToken token, std::chrono::milliseconds limit)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kUserAgent));
    // Redirects are followed, at most five, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // A copy, so the total set for this call does not leak into options_. With the default limits
    // and a total of 10 s, the request ends before the 15 s connection bound can be reached.
    QtHttpClient::Limits limits = options_.limits;
    limits.total = limit;
    co_return co_await QtHttpClient::perform(*general_, request, timers_, limits, token);
}

QCoro::Task<std::optional<UpdateCheckResult>> Request::checkForUpdate()
{
    if (!updateChecker_)
        co_return std::nullopt;
    // The checker is not owned here and must stay alive until this check has finished.
    co_return co_await updateChecker_->checkForUpdate();
}

Request& Request::instance()
{
    // Declared before the request, which keeps a pointer to it: statics are destroyed in reverse
    // order, so the check outlives its user.
    static ProcessListenerCheck installedService(AppPath::instance().helperPath());
    static Request request(qtTimerSource(),
        HelperService {AppPath::instance().corePath(), std::string(BuildSettings::kernelDigest()),
            &installedService, kHelperPort});
    return request;
}

bool Request::trustListener()
{
    // Asked anew on each call rather than remembered, because the process that holds the port can
    // change between two requests.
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
    // A redirect is not followed but comes back as its 3xx status, which callers count as failure.
    // The request thus stays on the loopback address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));

    // The manager owns the reply and may delete it during the wait. The pointer then turns null,
    // and the check after the wait returns status 0 without touching it.
    QPointer<QNetworkReply> reply = post ? network_->post(request, body) : network_->get(request);
    Completer<bool> finished;
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [finished]() mutable { finished.safeComplete(true); });
    // A request abandoned at its limit may still end later; its reply is then dropped unread.
    std::unique_ptr<Timer> limit
        = timers_.startSingleShot(kHelperTimeout, [finished]() mutable { finished.safeComplete(false); });
    auto waiting = finished.future();
    // True when the reply finished first, false when the timer did.
    const bool inTime = co_await std::move(waiting);
    limit.reset();
    if (!reply)
        co_return Reply {};
    // Deletion waits for the event loop, so the reads below still have a live object, even if this
    // code was resumed from the reply's own finished signal. Placed before the returns, it covers
    // each of them.
    reply->deleteLater();
    if (!inTime) {
        // Aborting emits finished as well, so the lambda above runs after the completer has
        // already been completed.
        reply->abort();
        co_return Reply {};
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt also reports an error for statuses such as 500, but there the service did answer, so
    // status and text are passed on. Without any answer, as with a refused connection, the
    // attribute is missing and reads as 0.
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
    // The whole text must equal the digest; even a trailing line break makes this false.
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
    // A 200 with any text in it counts as failure. False does not prove that nothing was started:
    // a request given up at its time limit may still have reached the service.
    co_return reply.status == 200 && reply.text.isEmpty();
}

QCoro::Task<bool> Request::stopCoreByHelper()
{
    auto sending = send(QStringLiteral("/stop"), true, {});
    const Reply reply = co_await std::move(sending);
    co_return reply.status == 200 && reply.text.isEmpty();
}

} // namespace quenzit
