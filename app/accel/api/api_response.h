#pragma once

#include "accel/api/api_transport.h"
#include "common/json/json_reader.h"

#include <optional>
#include <string>

namespace quenzit {

// An answer of the account service as the client hands it on: the body parsed as JSON when the
// answer declares a JSON content type, else kept as text (a JSON string); null when empty.
struct ApiReceived {
    int status = 0;
    ApiHeaders headers;
    Json data;
};

// A request that failed: no answer, or an answer with a status outside 200 to 299.
struct ApiFailure {
    ApiErrorKind kind = ApiErrorKind::unknown;
    std::string message;
    std::optional<ApiReceived> response;
};

// The parsed reply every account call gives.
struct ApiResponse {
    static constexpr const char* kTimeoutText = "网络连接超时";
    static constexpr const char* kConnectionText = "网络连接失败";
    static constexpr const char* kRequestFailedText = "请求失败";
    static constexpr const char* kRequestFailedPrefix = "请求失败: ";
    static constexpr const char* kRequestErrorPrefix = "请求出错: ";

    bool success = false;
    // The body's "data" member, or the whole body when it is no object; null when none.
    Json data;
    std::optional<std::string> message;
    std::optional<int> statusCode;
    // The reply's JSON object as a whole, null when the body is no object: panels send members
    // beside "data" (a page's "total", a checkout's "type").
    Json body;

    // An answer of status 200 to 299. A JSON object succeeds when its "status" is "success"; one
    // with another "status" fails whatever the HTTP status; without "status" (or with null) it
    // succeeds for 200 only. Any other body succeeds for 200 only and is the data itself.
    static ApiResponse fromResponse(const ApiReceived& response);
    // A failure: never a success, no data, and a message fit to show. An answer that carries
    // field messages under "errors" (a 422 of a form check) shows the first field's first one.
    static ApiResponse fromError(const ApiFailure& failure);
};

} // namespace quenzit
