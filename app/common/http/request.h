#pragma once

#include "common/http/helper_service_client.h"
#include "common/system/listener_owner.h"
#include "common/time/timer_source.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class QNetworkAccessManager;
class QNetworkRequest;
class QNetworkReply;

namespace quenzit {

// The app's general HTTP client; here its requests to the helper service. They go straight to
// the loopback address, never through the kernel, and are abandoned after 2 seconds.
//
// "/ping" and "/start" are sent only when the process listening on the service's port is the
// installed service: anyone can answer the public digest, and a look-alike that is asked to start
// the kernel could put its own program on the kernel's pipe instead.
class Request final : public HelperServiceClient {
public:
    static constexpr std::uint16_t kHelperPort = 47890;
    static constexpr std::chrono::milliseconds kHelperTimeout {2000};
    static constexpr const char* kUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                              "(KHTML, like Gecko) Chrome/120.0 Safari/537.36";

    struct HelperService {
        QString corePath; // the kernel executable the service is asked to start
        std::string expectedDigest; // what "/ping" must answer
        HelperListenerCheck* listenerCheck = nullptr; // none: the listener is not checked
        std::uint16_t port = kHelperPort;
    };

    Request(TimerSource& timers, HelperService helper);
    ~Request() override;

    // The app's one instance: the kernel beside the app, the built-in digest, and the listener
    // checked against the helper service's executable beside the app.
    static Request& instance();

    QCoro::Task<bool> pingHelper() override;
    QCoro::Task<bool> startCoreByHelper(QString arg) override;
    QCoro::Task<bool> stopCoreByHelper() override;

private:
    struct Reply {
        int status = 0;
        QString text;
    };
    // The reply, or status 0 when the request failed or ran out of time.
    QCoro::Task<Reply> send(QString route, bool post, QByteArray body);
    bool trustListener();

    TimerSource& timers_;
    HelperService helper_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace quenzit
