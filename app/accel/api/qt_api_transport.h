#pragma once

#include "accel/api/api_transport.h"
#include "common/time/timer_source.h"

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QUrl;

namespace quenzit {

// The limits of each phase of an account request.
struct ApiTimeLimits {
    std::chrono::milliseconds connect {30000};
    std::chrono::milliseconds send {30000};
    std::chrono::milliseconds receive {30000};
};

// Requests over Qt's network stack, on the app's network manager so that they follow the app's
// proxy decision; requests to the loopback host go direct on a manager of its own. Each phase of
// a request has its own limit on the injected timers: establishing the connection, sending the
// body (the limit applies to each pause between written chunks) and receiving (each pause between
// received chunks). A request that overruns one is aborted and fails with that phase's kind.
class QtApiTransport : public ApiTransport {
public:
    using Limits = ApiTimeLimits;

    // `network` is the app's manager (not owned); without one the transport makes its own.
    explicit QtApiTransport(
        QNetworkAccessManager* network, TimerSource& timers = qtTimerSource(), Limits limits = {});
    ~QtApiTransport() override;

    QCoro::Task<ApiReply> send(ApiRequest request) override;

    static bool isLoopbackHost(const QUrl& url);

private:
    QNetworkAccessManager* managerFor(const QUrl& url);

    std::unique_ptr<QNetworkAccessManager> ownNetwork_;
    QNetworkAccessManager* network_;
    std::unique_ptr<QNetworkAccessManager> direct_;
    TimerSource& timers_;
    Limits limits_;
};

} // namespace quenzit
