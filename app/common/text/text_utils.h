#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {

// The receiver trimmed when it is not blank; else the first entry of `fallbacks` that is present
// and not blank, trimmed; else an empty text.
std::string takeFirstValid(
    std::optional<std::string_view> receiver, const std::vector<std::optional<std::string>>& fallbacks = {});
// The number of UTF-16 code units of a UTF-8 text.
qsizetype utf16Length(std::string_view utf8);
// MD5 of the UTF-8 bytes as 32 lower-case hexadecimal characters.
std::string toMd5(std::string_view text);
// Frees the calling thread's OpenSSL state when the scope ends. Pooled workers outlive the
// library's exit-time cleanup, so state they keep would be stranded when the process ends.
struct CryptoThreadScope {
    CryptoThreadScope() = default;
    CryptoThreadScope(const CryptoThreadScope&) = delete;
    CryptoThreadScope& operator=(const CryptoThreadScope&) = delete;
    ~CryptoThreadScope();
};
// Two lower-case hexadecimal characters per byte.
std::string toHexText(const unsigned char* bytes, std::size_t size);
// An http, https or ftp URI (scheme in any case) with a host.
bool isUrl(std::string_view text);
bool isSvg(std::string_view text);
// The bytes of the Base64 payload after the first "base64," up to the end of that line; none when
// there is no marker, the payload is empty or it is not valid Base64.
std::optional<QByteArray> getBase64(std::string_view text);

} // namespace quenzit
