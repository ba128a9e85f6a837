#pragma once

#include "common/http/http_client.h"

#include <memory>

class QNetworkAccessManager;

namespace quenzit {

class QtHttpClient;

// The client of the bootstrap download and the address probe. It always connects directly: it is
// made at start-up, before the app's proxy decision exists, and must not follow that decision
// later either. It sends the plain user agent "Quenzit" and sets no time limit of its own (callers
// bound each request).
class DirectHttpClient : public HttpClient {
public:
    DirectHttpClient();
    ~DirectHttpClient() override;

    QCoro::Task<HttpResponse> getBytes(QUrl url) override;

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    std::unique_ptr<QtHttpClient> client_;
};

} // namespace quenzit
