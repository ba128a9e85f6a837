/*
 * Sends the account service's calls and turns what comes back into an ApiResponse. The public
 * calls build an Outgoing with the full address, the encoded body and a JSON copy of the data for
 * the log; send adds the login, logs, awaits the transport and has parse decode the answer.
 * Transport errors and statuses outside 200 to 299 both become an ApiFailure and end in
 * ApiResponse::fromError. A missing base address is different: it raises before send is reached,
 * and the caller sees the exception when awaiting the task.
 */
#include "accel/api/api_client.h"

#include "accel/auth/auth_service.h"
#include "accel/config/diagnostic_lines.h"
#include "common/json/json_decode.h"

#include <QUrl>

#include <algorithm>
#include <cctype>
#include <utility>

namespace quenzit {

namespace {

// Separators inside a name or value are escaped too, so they cannot split a pair: "a b&c" becomes
// "a%20b%26c".
std::string encodedComponent(std::string_view text)
{
    return QUrl::toPercentEncoding(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))
        .toStdString();
}

// Null is sent as an empty value ("name="), where textForm alone would give the word "null".
std::string parameterText(const Json& value)
{
    return value.is_null() ? std::string() : ApiClient::textForm(value);
}

// "name=value&..." of the members of a JSON object; a list gives one pair per element.
std::string encodedPairs(const Json& members)
{
    std::string out;
    // The default null params of get end here, so no "?" is added to its address.
    if (!members.is_object())
        return out;
    for (auto it = members.begin(); it != members.end(); ++it) {
        // The separator depends on what is already written, so an empty list, which adds no pair,
        // leaves no stray "&". For example {"a": [1, 2], "b": null} gives "a=1&a=2&b=".
        auto add = [&](const Json& value) {
            if (!out.empty())
                out += '&';
            out += encodedComponent(it.key()) + "=" + encodedComponent(parameterText(value));
        };
        if (it.value().is_array()) {
            for (const auto& item : it.value())
                add(item);
        } else {
            add(it.value());
        }
    }
    return out;
}

bool isJsonContentType(const std::optional<std::string>& contentType)
{
    if (!contentType)
        return false;
    // Without a ";" find gives npos and substr keeps the whole text. "Application/JSON;
    // charset=utf-8" is reduced to "application/json" by the steps below.
    std::string media = contentType->substr(0, contentType->find(';'));
    media.erase(std::remove_if(media.begin(), media.end(), [](unsigned char c) { return std::isspace(c); }),
        media.end());
    std::transform(
        media.begin(), media.end(), media.begin(), [](unsigned char c) { return std::tolower(c); });
    return media == "application/json" || media == "text/json" || media.ends_with("+json");
}

// Header names as the log shows them: lower-cased.
ApiHeaders lowerCasedNames(const ApiHeaders& headers)
{
    // summarizeHeaders groups by exact name, so "Set-Cookie" and "set-cookie" end up in one list
    // only after this step.
    ApiHeaders out;
    out.reserve(headers.size());
    for (const auto& [name, value] : headers) {
        std::string lower = name;
        std::transform(
            lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        out.emplace_back(std::move(lower), value);
    }
    return out;
}

} // namespace

ApiBaseUrlMissing::ApiBaseUrlMissing()
    : std::runtime_error(ApiClient::kNoBaseUrlText)
{ }

// Apart from the address source, the client keeps references to everything it is given, so those
// objects must outlive it and any call still running.
ApiClient::ApiClient(ApiTransport& transport, BaseUrlSource baseUrl, const AuthService& auth,
    DiagnosticLines& log, CommonPrint& print, const Clock& clock)
    : transport_(transport)
    , baseUrl_(std::move(baseUrl))
    , auth_(auth)
    , log_(log)
    , print_(print)
    , clock_(clock)
{ }

std::string ApiClient::getFullUrl(std::string_view path) const
{
    const std::string base = baseUrl_ ? baseUrl_() : std::string();
    if (base.empty())
        throw ApiBaseUrlMissing();
    // No slash is added or removed between the two parts; the base and the path must fit together
    // as they are.
    return base + std::string(path);
}

QCoro::Task<ApiResponse> ApiClient::get(std::string path, Json params)
{
    Outgoing outgoing {"GET", getFullUrl(path), std::move(params), nullptr, {}, {}};
    // The pairs go into the address, while outgoing.query keeps the JSON for the log. A path
    // "/list?page=1" with {"limit": 5} becomes "/list?page=1&limit=5".
    if (const std::string query = encodedPairs(outgoing.query); !query.empty())
        outgoing.url += (path.find('?') == std::string::npos ? "?" : "&") + query;
    ApiResponse response = co_await send(std::move(outgoing));
    co_return response;
}

QCoro::Task<ApiResponse> ApiClient::post(std::string path, Json data)
{
    // Serialized before data is moved into the log copy below. With the replace handler, invalid
    // UTF-8 becomes the replacement character; the default handler would throw.
    std::string body = data.dump(-1, ' ', false, Json::error_handler_t::replace);
    Outgoing outgoing {
        "POST", getFullUrl(path), nullptr, std::move(data), std::move(body), "application/json"};
    ApiResponse response = co_await send(std::move(outgoing));
    co_return response;
}

QCoro::Task<ApiResponse> ApiClient::postFormUrlEncoded(std::string path, Json data)
{
    // Encoded before data is moved away. The log gets the JSON members and not this text, so
    // summarizeData can mask values by their keys.
    std::string body = encodedPairs(data);
    Outgoing outgoing {"POST", getFullUrl(path), nullptr, std::move(data), std::move(body),
        "application/x-www-form-urlencoded"};
    ApiResponse response = co_await send(std::move(outgoing));
    co_return response;
}

QCoro::Task<ApiResponse> ApiClient::send(Outgoing outgoing)
{
    ApiHeaders headers;
    if (!outgoing.contentType.empty())
        headers.emplace_back("Content-Type", outgoing.contentType);
    // Read for every request, so a sign-in or sign-out applies from the next request on.
    if (const auto& authData = auth_.authData(); authData && !authData->empty())
        headers.emplace_back("Authorization", *authData);

    // Monotonic time, so a change of the system clock during the call does not distort the logged
    // cost.
    const auto start = clock_.monotonicNow();
    logRequest(outgoing, headers);

    std::optional<ApiReply> reply;
    std::optional<ApiFailure> failure;
    try {
        // The task is a named variable, as in AccelModule::init, so that no temporary task sits
        // inside co_await. Only ApiTransportError is turned into a failed reply; another exception
        // passes on to the caller.
        QCoro::Task<ApiReply> sending
            = transport_.send({outgoing.method, outgoing.url, headers, outgoing.body});
        reply = co_await std::move(sending);
    } catch (const ApiTransportError& error) {
        failure = ApiFailure {error.kind(), error.what(), std::nullopt};
    }
    if (failure) {
        logError(outgoing, *failure, elapsedMs(start));
        co_return ApiResponse::fromError(*failure);
    }

    // reply is set at this point, since a transport failure has already returned. Decoding comes
    // before the time is read, so the logged cost of an answer includes it.
    QCoro::Task<ApiReceived> parsing = parse(std::move(*reply));
    ApiReceived received = co_await std::move(parsing);
    if (received.status >= 200 && received.status <= 299) {
        logResponse(outgoing, received, elapsedMs(start));
        co_return ApiResponse::fromResponse(received);
    }
    // This text reaches the logs only: for badResponse, fromError takes its message from the
    // answer's body or status. The answer travels inside the failure for that purpose.
    const std::string message = "the service answered with status " + std::to_string(received.status);
    const ApiFailure badResponse {ApiErrorKind::badResponse, message, std::move(received)};
    logError(outgoing, badResponse, elapsedMs(start));
    co_return ApiResponse::fromError(badResponse);
}

QCoro::Task<ApiReceived> ApiClient::parse(ApiReply reply)
{
    // Read before the next line moves the headers out of reply, after which the content type could
    // no longer be found.
    const bool declaresJson = isJsonContentType(reply.header("content-type"));
    ApiReceived received {reply.status, std::move(reply.headers), nullptr};
    // An empty body leaves data null, even when the answer declares JSON.
    if (reply.body.empty())
        co_return received;
    if (declaresJson) {
        try {
            // A large body is decoded on a worker thread, away from the UI thread.
            QCoro::Task<Json> decoding = commonToJSON(reply.body);
            // The body was passed without a move because the fallback below still needs its text
            // when decoding fails.
            received.data = co_await std::move(decoding);
            co_return received;
        } catch (const JsonDecodeError&) {
            // Declared as JSON but not JSON: kept as the text it is.
        }
    }
    received.data = std::move(reply.body);
    co_return received;
}

std::int64_t ApiClient::elapsedMs(Clock::MonotonicTime start) const
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(clock_.monotonicNow() - start);
    // Whole milliseconds, rounded down: 1999 microseconds are logged as 1 ms.
    return elapsed.count() / 1000;
}

void ApiClient::logRequest(const Outgoing& outgoing, const ApiHeaders& headers)
{
    const std::string details = outgoing.method + " " + outgoing.url + " headers=" + summarizeHeaders(headers)
        + " query=" + summarizeData(outgoing.query) + " body=" + summarizeData(outgoing.logBody);
    print_.log("[API][REQ] " + details);
    log_.info(kModule, "REQ " + details);
}

void ApiClient::logResponse(const Outgoing& outgoing, const ApiReceived& response, std::int64_t cost)
{
    const std::string headers = summarizeHeaders(lowerCasedNames(response.headers));
    const std::string body = summarizeData(response.data);
    const std::string target
        = outgoing.method + " " + outgoing.url + " status=" + std::to_string(response.status);
    print_.log("[API][RES] " + target + " headers=" + headers + " body=" + body);
    // The cost goes to the diagnostic log only; the app log line above leaves it out.
    log_.info(kModule,
        "RES " + target + " cost=" + std::to_string(cost) + "ms headers=" + headers + " body=" + body);
}

void ApiClient::logError(const Outgoing& outgoing, const ApiFailure& failure, std::int64_t cost)
{
    // A failure without an answer, such as a timeout, is logged with status=null,
    // responseHeaders={} and responseBody=null.
    const auto& response = failure.response;
    const std::string status = response ? std::to_string(response->status) : "null";
    const std::string headers = response ? summarizeHeaders(lowerCasedNames(response->headers)) : "{}";
    const std::string body = response ? summarizeData(response->data) : "null";
    const std::string target = outgoing.method + " " + outgoing.url
        + " type=" + std::string(apiErrorKindName(failure.kind)) + " status=" + status;
    const std::string rest
        = "message=" + failure.message + " responseHeaders=" + headers + " responseBody=" + body;
    print_.log("[API][ERR] " + target + " " + rest);
    log_.warning(kModule, "ERR " + target + " cost=" + std::to_string(cost) + "ms " + rest);
}

} // namespace quenzit
