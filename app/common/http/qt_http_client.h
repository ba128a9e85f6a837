#pragma once

#include "common/http/http_client.h"

#include <QNetworkReply>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace quenzit {

// Downloads over Qt's network stack. The user agent is asked for on every request, so a change of
// the user's choice applies to the next download without rebuilding the client. Routing through the
// kernel follows the proxy factory of the manager handed in.
class QtHttpClient : public HttpClient {
public:
    using UserAgentSource = std::function<QString()>;

    // With no manager, the client makes and owns one.
    explicit QtHttpClient(UserAgentSource userAgent, QNetworkAccessManager* manager = nullptr);
    ~QtHttpClient() override;

    QCoro::Task<HttpResponse> getBytes(QUrl url) override;

    // How a failure of Qt's network stack is told apart.
    static HttpError::Kind errorKind(QNetworkReply::NetworkError error);

    // Shown for a status outside 200 to 299, and for a failure the network stack cannot name.
    static constexpr const char* networkExceptionText
        = "Network exception, please check your connection and try again";
    static constexpr const char* unknownNetworkErrorText = "Unknown network error";

private:
    UserAgentSource userAgent_;
    std::unique_ptr<QNetworkAccessManager> ownedManager_;
    QNetworkAccessManager* manager_;
};

} // namespace quenzit
