#pragma once

#include "common/http/cancel_token.h"
#include "common/http/http_client.h"
#include "common/log/log.h"
#include "models/network/ip_checker.h"
#include "models/network/ip_info.h"
#include "models/record/result.h"

#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

namespace quenzit {

// Asks the seven IP-information services at once, each with its own reply shape, and takes the
// first usable answer; then the token ends the requests still running.
class IpCheck final : public IpChecker {
public:
    static constexpr std::size_t kServiceCount = 7;
    static constexpr std::chrono::milliseconds kLimit {10000};

    using Parser = IpInfo (*)(const Json&);
    // A GET on the general client, ended by the token or after the limit; raises HttpError.
    using Get = std::function<QCoro::Task<HttpResponse>(QUrl, CancelToken, std::chrono::milliseconds)>;
    using AppLog = std::function<void(std::string_view line, LogLevel level)>;

    // The service addresses, in table order: the built-in ones, or the seven addresses of the
    // environment variable QUENZIT_IP_SERVICE_URLS (separated by ";") when it holds seven.
    static std::vector<QUrl> serviceUrls();
    // The reply shape of each table entry.
    static Parser parserOf(std::size_t entry);

    // Every address must be given: seven of them. Without a log, lines go to CommonPrint.
    IpCheck(Get get, std::vector<QUrl> urls = serviceUrls(), AppLog log = {});

    QCoro::Task<Result<IpInfo>> checkIp(CancelToken token) override;

    // The app's one check, on Request's general client.
    static IpCheck& instance();

private:
    void log(std::string_view line, LogLevel level) const;

    Get get_;
    std::vector<QUrl> urls_;
    AppLog log_;
};

} // namespace quenzit
