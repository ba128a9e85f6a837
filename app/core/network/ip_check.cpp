/*
 * Asks several public services for the caller's IP details and takes the first usable reply.
 * checkIp starts one detached askService per entry, and these share one Check. A parsed reply or a
 * cancellation completes its outcome; when every service fails, the last failure completes it with
 * an empty result. Addresses and parsers are matched by index, so both lists must keep the same
 * order.
 */
#include "core/network/ip_check.h"

#include "common/diagnostics/diagnostic_redaction.h"
#include "common/http/request.h"
#include "common/json/json_decode.h"
#include "common/log/common_print.h"
#include "common/time/completer.h"
#include "common/time/run_detached.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

namespace quenzit {

namespace {

// Public services; the table fixes their order, scheme, path and reply fields.
constexpr std::array<const char*, IpCheck::kServiceCount> kBuiltInUrls {
    "https://ipwho.is/",
    "https://api.myip.com/",
    "https://ipapi.co/json",
    "https://ident.me/json",
    "http://ip-api.com/json",
    "https://api.ip.sb/geoip",
    "https://ipinfo.io/json",
};

// Parser n reads the reply of address n: entry 4, the one plain http address, goes with
// fromQueryCountryCodeJson. Moving an entry in one table means moving it in the other.
const std::array<IpCheck::Parser, IpCheck::kServiceCount> kParsers {
    &IpInfo::fromIpCountryCodeJson,
    &IpInfo::fromIpCcJson,
    &IpInfo::fromIpCountryCodeJson,
    &IpInfo::fromIpCcJson,
    &IpInfo::fromQueryCountryCodeJson,
    &IpInfo::fromIpCountryCodeJson,
    &IpInfo::fromIpCountryJson,
};

// Held by shared_ptr, because slow requests may still touch it after checkIp has returned. The
// count covers only requests that ended without a usable reply, not cancelled ones.
struct Check {
    Completer<Result<IpInfo>> outcome;
    std::size_t failures = 0;
};

} // namespace

std::vector<QUrl> IpCheck::serviceUrls()
{
    if (const char* fromEnvironment = std::getenv("QUENZIT_IP_SERVICE_URLS");
        fromEnvironment && *fromEnvironment) {
        const QStringList parts = QString::fromUtf8(fromEnvironment).split(u';', Qt::SkipEmptyParts);
        // Empty parts are dropped before counting, so "a;;b" counts as two. A list of the wrong
        // length is ignored as a whole and the built-in addresses are used, since a partial list
        // would not line up with the parsers.
        if (parts.size() == static_cast<qsizetype>(kServiceCount)) {
            std::vector<QUrl> urls;
            for (const QString& part : parts)
                urls.emplace_back(part.trimmed());
            return urls;
        }
    }
    std::vector<QUrl> urls;
    for (const char* url : kBuiltInUrls)
        urls.emplace_back(QString::fromLatin1(url));
    return urls;
}

IpCheck::Parser IpCheck::parserOf(std::size_t entry)
{
    // An entry past the table raises std::out_of_range.
    return kParsers.at(entry);
}

IpCheck::IpCheck(Get get, std::vector<QUrl> urls, AppLog log)
    : get_(std::move(get))
    , urls_(std::move(urls))
    , log_(std::move(log))
{
    // checkIp indexes urls_ without a bounds check and relies on this count.
    if (urls_.size() != kServiceCount)
        throw std::invalid_argument("the IP check needs one address per service");
}

IpCheck& IpCheck::instance()
{
    static IpCheck check([](QUrl url, CancelToken token, std::chrono::milliseconds limit) {
        return Request::instance().getGeneral(std::move(url), std::move(token), limit);
    });
    return check;
}

void IpCheck::log(std::string_view line, LogLevel level) const
{
    if (log_)
        log_(line, level);
    else
        commonPrint().log(line, level);
}

namespace {

// One service's request; it reports into the shared check and never raises.
QCoro::Task<> askService(std::shared_ptr<Check> check, IpCheck::Get get, QUrl url, IpCheck::Parser parse,
    CancelToken token, std::function<void(std::string_view, LogLevel)> log)
{
    try {
        const HttpResponse response = co_await get(url, token, IpCheck::kLimit);
        if (response.status == 200 && !response.body.isEmpty()) {
            const Json body = decodeJson(std::string_view(response.body.constData(), response.body.size()));
            // Thrown to reach the handler below, so a reply of the wrong shape is logged and
            // counted like a failed request.
            if (!body.is_object())
                throw std::runtime_error("FormatException: the reply is not a JSON object");
            check->outcome.safeComplete(Result<IpInfo>::success(parse(body)));
            co_return;
        }
        log("checkIp data empty", LogLevel::info);
    } catch (const HttpError& error) {
        // Cancellation ends the whole check with an error instead of counting as one service's
        // failure. Requests stopped by checkIp's own cancel can also end here, when the outcome is
        // already decided.
        if (error.kind() == HttpError::Kind::cancelled) {
            check->outcome.safeComplete(Result<IpInfo>::error("cancelled"));
            co_return;
        }
        // The error text may quote the address, so it is masked before it reaches the log.
        log("checkIp error "
                + DiagnosticRedaction::maskUrlIn(QString::fromStdString(error.what()), url).toStdString(),
            LogLevel::warning);
    } catch (const std::exception& error) {
        log("checkIp error "
                + DiagnosticRedaction::maskUrlIn(QString::fromStdString(error.what()), url).toStdString(),
            LogLevel::warning);
    }
    // Success and cancellation have returned by now. With seven services, six failures leave the
    // check open and the seventh completes it, so one slow service can still win.
    if (++check->failures == IpCheck::kServiceCount)
        check->outcome.safeComplete(Result<IpInfo> {});
}

} // namespace

QCoro::Task<Result<IpInfo>> IpCheck::checkIp(CancelToken token)
{
    auto check = std::make_shared<Check>();
    // A copy: a cancelled request may report after this object is gone.
    auto log = [sink = log_](std::string_view line, LogLevel level) {
        if (sink)
            sink(line, level);
        else
            commonPrint().log(line, level);
    };
    // A request may finish before control returns here; once the outcome is set, the remaining
    // services are not asked.
    for (std::size_t entry = 0; entry < kServiceCount && !check->outcome.isCompleted(); ++entry)
        runDetached(askService(check, get_, urls_[entry], kParsers[entry], token, log));
    Result<IpInfo> outcome = co_await check->outcome.future();
    // Decided: the requests still running are of no use any more.
    token.cancel();
    co_return outcome;
}

} // namespace quenzit
