#pragma once

#include "common/http/cancel_token.h"
#include "common/http/helper_service_client.h"
#include "common/http/http_client.h"
#include "common/http/qt_http_client.h"
#include "common/http/update_checker.h"
#include "common/log/log.h"
#include "common/system/listener_owner.h"
#include "common/time/timer_source.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QNetworkAccessManager;
class QNetworkRequest;
class QNetworkReply;

namespace quenzit {

// The app's HTTP clients. The general client carries a fixed browser-like user agent and serves
// the IP check; the download client sends the effective user agent of the moment with every
// profile and subscription download. Both follow the app's proxy decision (VorlaneHttpOverrides).
//
// Requests to the helper service go straight to the loopback address, never through the kernel,
// and are abandoned after 2 seconds.
//
// "/ping" and "/start" are sent only when the process listening on the service's port is the
// installed service: anyone can answer the public digest, and a look-alike that is asked to start
// the kernel could put its own program on the kernel's pipe instead.
class Request final : public HelperServiceClient {
public:
    static constexpr std::uint16_t kHelperPort = 47890;
    static constexpr std::chrono::milliseconds kHelperTimeout {2000};
    static constexpr const char* kUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                              "(KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36";
    static constexpr std::chrono::milliseconds kIpCheckLimit {10000};
    // A download of a profile or subscription ends after this long, however slowly its bytes
    // keep coming, and at the common body bound (HttpLimits::kMaxBody).
    static constexpr std::chrono::milliseconds kDownloadLimit {std::chrono::minutes(5)};

    // The download client's limits; the general client takes them with its own total.
    static HttpLimits downloadLimits()
    {
        HttpLimits limits;
        limits.total = kDownloadLimit;
        return limits;
    }

    struct HelperService {
        QString corePath; // the kernel executable the service is asked to start
        std::string expectedDigest; // what "/ping" must answer
        HelperListenerCheck* listenerCheck = nullptr; // none: the listener is not checked
        std::uint16_t port = kHelperPort;
    };

    using UserAgentSource = std::function<std::string()>;
    using AppLog = std::function<void(std::string_view line, LogLevel level)>;
    using Text = std::function<QString()>;

    // What the clients take from the app; start-up fills them once the state exists.
    struct Options {
        // The effective user agent (GlobalState.ua); none: the fixed one.
        UserAgentSource userAgent;
        // Lines of the app log; none: CommonPrint.
        AppLog log;
        // The localized texts of a download that failed with an error status or without a
        // nameable cause; none: the English ones.
        Text networkException;
        Text unknownNetworkError;
        // The localized texts of a download ended by its size or time bound; none: the English
        // ones. Read at each failure, so setOptions changes them for the download client too.
        HttpBoundTexts boundTexts;
        // Taken by the download client when the Request is made.
        QtHttpClient::Limits limits = downloadLimits();
    };

    Request(TimerSource& timers, HelperService helper);
    Request(TimerSource& timers, HelperService helper, Options options);
    ~Request() override;

    // The app's one instance: the kernel beside the app, the built-in digest, and the listener
    // checked against the helper service's executable beside the app.
    static Request& instance();

    QCoro::Task<bool> pingHelper() override;
    QCoro::Task<bool> startCoreByHelper(QString arg) override;
    QCoro::Task<bool> stopCoreByHelper() override;

    // GET with the download client, the body as bytes. A failure is logged as
    // "getFileResponseForUrl error " + its text (addresses masked); an error status raises the
    // localized networkException, a failure without a nameable cause the localized
    // unknownNetworkError, every other failure (time-outs, connection errors, cancellation) is
    // raised unchanged as HttpError.
    QCoro::Task<HttpResponse> getFileResponseForUrl(QString url);
    // GET with the download client, the body as text; failures are raised unchanged, unlogged.
    QCoro::Task<QString> getTextResponseForUrl(QString url);
    // GET with the general client, ended by the token and after `limit`; raises HttpError.
    QCoro::Task<HttpResponse> getGeneral(QUrl url, CancelToken token, std::chrono::milliseconds limit);
    // The account module's update check; nothing while none is set.
    QCoro::Task<std::optional<UpdateCheckResult>> checkForUpdate();

    // The download client as the profile download uses it.
    HttpClient& downloadClient();

    void setOptions(Options options);
    void setUpdateChecker(UpdateChecker* checker) { updateChecker_ = checker; }

private:
    struct Reply {
        int status = 0;
        QString text;
    };
    // The reply, or status 0 when the request failed or ran out of time.
    QCoro::Task<Reply> send(QString route, bool post, QByteArray body);
    bool trustListener();

    void log(std::string_view line, LogLevel level) const;

    TimerSource& timers_;
    HelperService helper_;
    Options options_;
    std::unique_ptr<QNetworkAccessManager> network_; // helper service: always direct
    std::unique_ptr<QNetworkAccessManager> general_;
    std::unique_ptr<QNetworkAccessManager> download_;
    std::unique_ptr<QtHttpClient> downloadClient_;
    UpdateChecker* updateChecker_ = nullptr;
};

} // namespace quenzit
