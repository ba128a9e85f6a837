/*
 * Looks up response headers by scanning them in the order they are stored, and keeps the kind and
 * status an HttpError carries beside its message.
 */
#include "common/http/http_client.h"

namespace quenzit {

std::optional<QString> HttpResponse::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(value);
    }
    return std::nullopt;
}

HttpError::HttpError(Kind kind, const std::string& message, int status)
    : std::runtime_error(message)
    , kind_(kind)
    , status_(status)
{ }

} // namespace quenzit
