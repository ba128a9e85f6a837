#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenzit {

using ApiHeaders = std::vector<std::pair<std::string, std::string>>;

// One request to the account service, its address complete.
struct ApiRequest {
    std::string method;
    std::string url;
    ApiHeaders headers;
    std::string body;
};

// Whatever the service answered, whatever the status.
struct ApiReply {
    int status = 0;
    ApiHeaders headers;
    std::string body;

    // The first value of a header; names compare without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

// Why a request got no usable answer.
enum class ApiErrorKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse, // an answer with a status outside 200 to 299
    cancel,
    connectionError,
    unknown,
};

std::string_view apiErrorKindName(ApiErrorKind kind);

// A request that ended without an answer. The text is the network stack's own.
class ApiTransportError : public std::runtime_error {
public:
    ApiTransportError(ApiErrorKind kind, const std::string& message)
        : std::runtime_error(message)
        , kind_(kind)
    { }

    ApiErrorKind kind() const { return kind_; }

private:
    ApiErrorKind kind_;
};

// Carries one request to the account service and gives its answer, or raises ApiTransportError
// when none came. An answer of any status is an answer.
class ApiTransport {
public:
    virtual ~ApiTransport() = default;

    virtual QCoro::Task<ApiReply> send(ApiRequest request) = 0;
};

} // namespace quenzit
