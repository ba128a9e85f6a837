/*
 * Decides whether an account call succeeded and which message its caller can show. fromResponse
 * judges answers with a status of 200 to 299 by their body first, and fromError maps the remaining
 * outcomes to a text by kind of failure. Both take the service's own message through messageOf, so
 * it is worded the same either way.
 */
#include "accel/api/api_response.h"

#include "accel/api/api_client.h"

namespace quenzit {

namespace {

std::optional<std::string> messageOf(const Json& object)
{
    // Callers check first that the body is an object. A message that is no string is turned into
    // text, so 42 becomes "42"; an empty string still counts as a message.
    const auto found = object.find("message");
    if (found == object.end() || found->is_null())
        return std::nullopt;
    return ApiClient::textForm(*found);
}

// The first message of the first field of a form check's {"errors": {field: [message, ...]}}.
std::optional<std::string> firstFieldMessage(const Json& object)
{
    const auto errors = object.find("errors");
    if (errors == object.end() || !errors->is_object())
        return std::nullopt;
    for (const auto& [field, messages] : errors->items()) {
        // A field may hold a list or a bare string. An empty list stands for itself, is no string
        // and is passed over, so {"email": [], "code": ["Wrong"]} gives "Wrong".
        const Json& first = messages.is_array() && !messages.empty() ? messages.front() : messages;
        if (first.is_string() && !first.get_ref<const std::string&>().empty())
            return first.get<std::string>();
    }
    return std::nullopt;
}

} // namespace

ApiResponse ApiResponse::fromResponse(const ApiReceived& response)
{
    ApiResponse result;
    result.statusCode = response.status;
    const Json& body = response.data;
    // Text, lists and an empty body end here without a message. A 204 with no body therefore
    // counts as unsuccessful.
    if (!body.is_object()) {
        result.success = response.status == 200;
        result.data = body;
        return result;
    }
    const auto status = body.find("status");
    // A "status" that is not a string, such as true or 1, fails even with HTTP 200.
    if (status != body.end() && !status->is_null())
        result.success = status->is_string() && status->get_ref<const std::string&>() == "success";
    else
        result.success = response.status == 200;
    if (const auto data = body.find("data"); data != body.end())
        result.data = *data;
    result.message = messageOf(body);
    result.body = body;
    return result;
}

ApiResponse ApiResponse::fromError(const ApiFailure& failure)
{
    ApiResponse result;
    // Stays unset when no answer arrived, which tells a timeout from an error status.
    if (failure.response)
        result.statusCode = failure.response->status;
    // There is no default case: a new kind needs its own, or the reply carries no message.
    switch (failure.kind) {
    case ApiErrorKind::connectionTimeout:
    case ApiErrorKind::sendTimeout:
    case ApiErrorKind::receiveTimeout:
        result.message = kTimeoutText;
        break;
    case ApiErrorKind::connectionError:
        result.message = kConnectionText;
        break;
    case ApiErrorKind::badResponse:
        // The field message comes first, then "message", then the general text. A body that is no
        // object shows the number instead, such as 502 after the prefix.
        if (failure.response && failure.response->data.is_object()) {
            const Json& body = failure.response->data;
            if (auto field = firstFieldMessage(body))
                result.message = std::move(field);
            else
                result.message = messageOf(body).value_or(kRequestFailedText);
        } else
            result.message = std::string(kRequestFailedPrefix)
                + (failure.response ? std::to_string(failure.response->status) : std::string("null"));
        break;
    case ApiErrorKind::badCertificate:
    case ApiErrorKind::cancel:
    case ApiErrorKind::unknown:
        result.message = kRequestErrorPrefix + failure.message;
        break;
    }
    return result;
}

} // namespace quenzit
