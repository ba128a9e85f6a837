#pragma once

#include "accel/api/api_response.h"
#include "accel/api/api_transport.h"
#include "common/json/json_reader.h"
#include "common/log/common_print.h"
#include "common/time/clock.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quenzit {

class AuthService;
class DiagnosticLines;

// No account-service address is known yet; nothing was sent.
class ApiBaseUrlMissing : public std::runtime_error {
public:
    ApiBaseUrlMissing();
};

// The one client of the account service. Every address is the selected service address followed
// by the call's path; the held login goes along as "Authorization". Every request, answer and
// failure is written to the app log and the diagnostic log with its secrets masked. Transport
// failures and error statuses come back as unsuccessful replies, never as exceptions.
class ApiClient {
public:
    using BaseUrlSource = std::function<std::string()>;

    static constexpr const char* kNoBaseUrlText = "API 基础地址未配置";
    static constexpr std::string_view kModule = "API";

    ApiClient(ApiTransport& transport, BaseUrlSource baseUrl, const AuthService& auth, DiagnosticLines& log,
        CommonPrint& print = commonPrint(), const Clock& clock = systemClock());

    // GET of the address; `params` (a JSON object) are added to the query percent-encoded, after
    // a query already written into the path, which is sent unchanged.
    QCoro::Task<ApiResponse> get(std::string path, Json params = nullptr);
    // POST of `data` as a JSON body, members in their order.
    QCoro::Task<ApiResponse> post(std::string path, Json data);
    // POST of the members of `data` as a form ("application/x-www-form-urlencoded"); numbers are
    // sent as their decimal text.
    QCoro::Task<ApiResponse> postFormUrlEncoded(std::string path, Json data);

    // The service address followed directly by the path. Raises ApiBaseUrlMissing without one.
    std::string getFullUrl(std::string_view path) const;
    std::string apiBaseUrl() const { return baseUrl_(); }

    // Log text: a map "{key: value, ...}", a list "[a, b]", null "null", a text as it stands.
    static std::string textForm(const Json& value);
    // Longer than 400 characters: the first 400, "...(", the full length and " chars)".
    static std::string truncate(std::string_view text);
    // "<empty>" for none or empty; "***" up to 8 characters; else the first 4, "***", the last 4.
    static std::string maskSecret(std::optional<std::string_view> value);
    // "{}" when there are none; the values of "authorization", "cookie", "set-cookie" and
    // "proxy-authorization" masked; several values of one name as a list; truncated.
    static std::string summarizeHeaders(const ApiHeaders& headers);
    // The text form with, at any depth, the values of keys holding "password", "token", "auth" or
    // "subscribe" (any case) masked; truncated. Large values are never written out whole. A text
    // body is masked like a diagnostic line before it is cut.
    static std::string summarizeData(const Json& value);

private:
    struct Outgoing {
        std::string method;
        std::string url;
        Json query;
        Json logBody;
        std::string body;
        std::string contentType;
    };

    QCoro::Task<ApiResponse> send(Outgoing outgoing);
    QCoro::Task<ApiReceived> parse(ApiReply reply);
    std::int64_t elapsedMs(Clock::MonotonicTime start) const;
    void logRequest(const Outgoing& outgoing, const ApiHeaders& headers);
    void logResponse(const Outgoing& outgoing, const ApiReceived& response, std::int64_t cost);
    void logError(const Outgoing& outgoing, const ApiFailure& failure, std::int64_t cost);

    ApiTransport& transport_;
    BaseUrlSource baseUrl_;
    const AuthService& auth_;
    DiagnosticLines& log_;
    CommonPrint& print_;
    const Clock& clock_;
};

} // namespace quenzit
