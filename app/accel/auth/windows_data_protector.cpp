/*
 * Seals text with the system's data protection and makes the result printable, and reverses both
 * steps. unprotect() takes exactly what protect() wrote: it checks and strips the marker, decodes
 * the rest and has the system open it. Failures of either direction are raised as
 * DataProtectionError.
 */
#ifdef _WIN32

#include "accel/auth/windows_data_protector.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <dpapi.h>

#include <QByteArray>

#ifdef _MSC_VER
#pragma comment(lib, "crypt32.lib")
#endif

namespace quenzit {

namespace {

// Frees a blob the system allocated.
struct LocalBlob {
    DATA_BLOB blob {0, nullptr};
    ~LocalBlob()
    {
        // Null when the system call failed. The bytes are wiped before they are freed because
        // after unprotect() they are the plain text.
        if (blob.pbData) {
            SecureZeroMemory(blob.pbData, blob.cbData);
            LocalFree(blob.pbData);
        }
    }
};

// Call it directly after the failed system call: the thread's error code can be overwritten by the
// next one.
std::string systemError(const char* what)
{
    return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

} // namespace

std::string WindowsDataProtector::protect(std::string_view plain) const
{
    // The structure has no const form; the system only reads the input, so the cast does not lead
    // to a write.
    DATA_BLOB input {
        static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
    LocalBlob output;
    if (!CryptProtectData(
            &input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output.blob))
        throw DataProtectionError(systemError("CryptProtectData"));
    // A deep copy, independent of the buffer that LocalBlob frees.
    const QByteArray blob(
        reinterpret_cast<const char*>(output.blob.pbData), static_cast<qsizetype>(output.blob.cbData));
    return std::string(kMarker) + blob.toBase64().toStdString();
}

std::string WindowsDataProtector::unprotect(std::string_view stored) const
{
    if (!isProtected(stored))
        throw DataProtectionError("value is not protected");
    // Strict decoding matters here: by default Qt skips illegal characters, and a damaged value
    // would reach the system as different bytes.
    const std::string_view encoded = stored.substr(kMarker.size());
    auto blob
        = QByteArray::fromBase64Encoding(QByteArray(encoded.data(), static_cast<qsizetype>(encoded.size())),
            QByteArray::AbortOnBase64DecodingErrors);
    if (!blob)
        throw DataProtectionError("protected value is damaged");
    DATA_BLOB input {static_cast<DWORD>(blob.decoded.size()), reinterpret_cast<BYTE*>(blob.decoded.data())};
    LocalBlob output;
    if (!CryptUnprotectData(
            &input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output.blob))
        throw DataProtectionError(systemError("CryptUnprotectData"));
    return std::string(reinterpret_cast<const char*>(output.blob.pbData), output.blob.cbData);
}

} // namespace quenzit

#endif // _WIN32
