/*
 * Gathers small text helpers: choosing the first non-blank text, measuring UTF-16 length, hashing,
 * and recognising URLs, SVG names and Base64 payloads. Trimming and URL parsing are left to Qt, so
 * their UTF-8 input is first converted to QString. The digest is rendered by the same hexadecimal
 * writer that other callers can use.
 */
#include "common/text/text_utils.h"

#include <QString>
#include <QUrl>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace quenzit {

namespace {

QString fromUtf8(std::string_view text)
{
    // The size is passed because a view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

qsizetype utf16Length(std::string_view utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes add nothing, so a two-byte or three-byte character counts once at its
        // lead byte. The input is assumed to be well formed.
        if ((byte & 0xC0) != 0x80)
            ++units;
        if (byte >= 0xF0)
            ++units; // a character beyond the basic plane takes two units
    }
    return units;
}

std::string takeFirstValid(
    std::optional<std::string_view> receiver, const std::vector<std::optional<std::string>>& fallbacks)
{
    if (receiver) {
        // Trimming after the conversion also removes white space beyond ASCII, such as a no-break
        // space.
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
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 is not available");
    return toHexText(digest.data(), length);
}

CryptoThreadScope::~CryptoThreadScope()
{
    // Acts on the thread that runs the destructor, so the scope has to live on the worker thread
    // itself.
    OPENSSL_thread_stop();
}

std::string toHexText(const unsigned char* bytes, std::size_t size)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // The high half goes first: 0x0A becomes "0a".
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0xF];
    }
    return out;
}

bool isUrl(std::string_view text)
{
    // Strict mode refuses malformed input that the tolerant mode would repair.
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
    // Case-sensitive and suffix only: "a.SVG" and "a.svg?x=1" are both false.
    return text.ends_with(".svg");
}

std::optional<QByteArray> getBase64(std::string_view text)
{
    constexpr std::string_view kMarker = "base64,";
    const auto marker = text.find(kMarker);
    if (marker == std::string_view::npos)
        return std::nullopt;
    auto payload = text.substr(marker + kMarker.size());
    // Without a line break find_first_of gives npos, and substr then keeps the whole payload.
    payload = payload.substr(0, payload.find_first_of("\r\n"));
    if (payload.empty())
        return std::nullopt;
    // The abort flag makes a bad character fail the decoding; by default Qt skips it and returns
    // the rest.
    auto decoded
        = QByteArray::fromBase64Encoding(QByteArray(payload.data(), static_cast<qsizetype>(payload.size())),
            QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(*decoded);
}

} // namespace quenzit
