/*
 * Looks up reply headers without regard to case and gives each error kind a fixed name. The lookup
 * walks the headers in stored order, so a repeated name yields its first value and a name not
 * found yields nullopt.
 */
#include "accel/api/api_transport.h"

#include <cctype>

namespace quenzit {

std::optional<std::string> ApiReply::header(std::string_view name) const
{
    auto sameName = [name](const std::string& other) {
        if (other.size() != name.size())
            return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            // The casts matter: std::tolower is undefined for a negative char, which a byte above
            // 127 can be.
            if (std::tolower(static_cast<unsigned char>(other[i]))
                != std::tolower(static_cast<unsigned char>(name[i])))
                return false;
        }
        return true;
    };
    for (const auto& [key, value] : headers) {
        if (sameName(key))
            return value;
    }
    return std::nullopt;
}

std::string_view apiErrorKindName(ApiErrorKind kind)
{
    switch (kind) {
    case ApiErrorKind::connectionTimeout:
        return "connectionTimeout";
    case ApiErrorKind::sendTimeout:
        return "sendTimeout";
    case ApiErrorKind::receiveTimeout:
        return "receiveTimeout";
    case ApiErrorKind::badCertificate:
        return "badCertificate";
    case ApiErrorKind::badResponse:
        return "badResponse";
    case ApiErrorKind::cancel:
        return "cancel";
    case ApiErrorKind::connectionError:
        return "connectionError";
    case ApiErrorKind::unknown:
        return "unknown";
    }
    // Reached only by a value that matches no enumerator, such as a cast integer.
    return "unknown";
}

} // namespace quenzit
