#include "common/text/text_utils.h"

#include <QCryptographicHash>
#include <QString>
#include <QUrl>

namespace quenzit {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::string takeFirstValid(
    std::optional<std::string_view> receiver, const std::vector<std::optional<std::string>>& fallbacks)
{
    if (receiver) {
        const auto trimmed = fromUtf8(*receiver).trimmed();
        if (!trimmed.isEmpty())
            return trimmed.toStdString();
    }
    for (const auto& fallback : fallbacks) {
        if (!fallback)
            continue;
        const auto trimmed = fromUtf8(*fallback).trimmed();
        if (!trimmed.isEmpty())
            return trimmed.toStdString();
    }
    return {};
}

std::string toMd5(std::string_view text)
{
    const auto digest = QCryptographicHash::hash(
        QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Md5);
    return digest.toHex().toStdString();
}

bool isUrl(std::string_view text)
{
    const QUrl url(fromUtf8(text), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const auto scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")
               || scheme == QLatin1String("ftp"))
        && !url.host().isEmpty();
}

bool isSvg(std::string_view text)
{
    return text.ends_with(".svg");
}

std::optional<QByteArray> getBase64(std::string_view text)
{
    constexpr std::string_view kMarker = "base64,";
    const auto marker = text.find(kMarker);
    if (marker == std::string_view::npos)
        return std::nullopt;
    auto payload = text.substr(marker + kMarker.size());
    payload = payload.substr(0, payload.find_first_of("\r\n"));
    if (payload.empty())
        return std::nullopt;
    auto decoded
        = QByteArray::fromBase64Encoding(QByteArray(payload.data(), static_cast<qsizetype>(payload.size())),
            QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

} // namespace quenzit
