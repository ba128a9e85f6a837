#pragma once

#include "common/http/cancel_token.h"
#include "common/http/http_client.h"
#include "common/time/timer_source.h"

#include <QNetworkReply>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

namespace quenzit {

// No request waits for ever: a hung server would otherwise stall profile updates and the update
// walk. A connection not made (and the request not sent) within `connect`, or no data for `idle`
// after that, fails with the time-out kind; `total`, when set, bounds the whole request, so a
// server that sends a byte now and then cannot hold it open either. No body is kept beyond
// `maxBody` bytes (announced or received): an endless one would exhaust the memory; the request
// fails with the too-large kind.
struct HttpLimits {
    static constexpr qint64 kMaxBody = qint64(64) * 1024 * 1024;

    std::chrono::milliseconds connect {15000};
    std::chrono::milliseconds idle {30000};
    std::optional<std::chrono::milliseconds> total;
    qint64 maxBody = kMaxBody;
};

// The texts of a request ended by one of its bounds, given that bound ("64 MiB", "5 min").
struct HttpBoundTexts {
    std::function<QString(const QString& size)> tooLarge;
    std::function<QString(const QString& duration)> tooSlow;
};

// Downloads over Qt's network stack. The user agent is asked for on every request, so a change of
// the user's choice applies to the next download without rebuilding the client. Routing through the
// kernel follows the proxy factory of the manager handed in.
class QtHttpClient : public HttpClient {
public:
    using UserAgentSource = std::function<QString()>;
    // Told of every request just before it is sent, with the user agent it carries.
    using RequestObserver = std::function<void(const QUrl& url, const QString& userAgent)>;

    using Limits = HttpLimits;

    // With no manager, the client makes and owns one.
    explicit QtHttpClient(UserAgentSource userAgent, QNetworkAccessManager* manager = nullptr,
        TimerSource& timers = qtTimerSource(), Limits limits = {});
    ~QtHttpClient() override;

    QCoro::Task<HttpResponse> getBytes(QUrl url) override;

    void setRequestObserver(RequestObserver observer) { observer_ = std::move(observer); }
    // The texts of a download ended by its size or time bound; unset ones are the English ones.
    void setBoundTexts(HttpBoundTexts texts) { boundTexts_ = std::move(texts); }

    // Sends the request on the manager under the limits, ended early by the token when given;
    // raises HttpError for every failure, a status outside 200 to 299 included.
    static QCoro::Task<HttpResponse> perform(QNetworkAccessManager& manager, QNetworkRequest request,
        TimerSource& timers, Limits limits, std::optional<CancelToken> token = std::nullopt,
        HttpBoundTexts texts = {});

    // "64 MiB", "512 KiB", "1000 bytes"; "5 min", "30 s", "250 ms".
    static QString sizeText(qint64 bytes);
    static QString durationText(std::chrono::milliseconds duration);

    // How a failure of Qt's network stack is told apart.
    static HttpError::Kind errorKind(QNetworkReply::NetworkError error);

    // Shown for a status outside 200 to 299, and for a failure the network stack cannot name.
    static constexpr const char* networkExceptionText
        = "Network exception, please check your connection and try again";
    static constexpr const char* unknownNetworkErrorText = "Unknown network error";
    // With the bound in place of %1.
    static constexpr const char* tooLargeText = "The download is larger than %1 and was stopped";
    static constexpr const char* tooSlowText = "The download did not finish within %1 and was stopped";

private:
    UserAgentSource userAgent_;
    std::unique_ptr<QNetworkAccessManager> ownedManager_;
    QNetworkAccessManager* manager_;
    TimerSource& timers_;
    Limits limits_;
    RequestObserver observer_;
    HttpBoundTexts boundTexts_;
};

} // namespace quenzit
