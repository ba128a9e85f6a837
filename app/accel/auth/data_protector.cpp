/*
 * Implements the marking protector, whose two methods mirror each other, and picks the protector
 * for the platform at compile time.
 */
#include "accel/auth/data_protector.h"

#include "accel/auth/windows_data_protector.h"

#include <QByteArray>

namespace quenzit {

std::string MarkingDataProtector::protect(std::string_view plain) const
{
    if (failProtect_)
        throw DataProtectionError("protection refused");
    ++protectCount_;
    const QByteArray bytes(plain.data(), static_cast<qsizetype>(plain.size()));
    // For example, "abc" becomes "protected:v1:YWJj"; unprotect cuts off the marker by its length
    // and decodes the rest.
    return std::string(kMarker) + bytes.toBase64().toStdString();
}

std::string MarkingDataProtector::unprotect(std::string_view stored) const
{
    if (failUnprotect_ || !isProtected(stored))
        throw DataProtectionError("protected value cannot be opened");
    const std::string_view encoded = stored.substr(kMarker.size());
    // Without the abort option Qt skips invalid characters, and a damaged value would come back as
    // different text instead of raising.
    const auto decoded
        = QByteArray::fromBase64Encoding(QByteArray(encoded.data(), static_cast<qsizetype>(encoded.size())),
            QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw DataProtectionError("protected value is damaged");
    return decoded.decoded.toStdString();
}

std::unique_ptr<DataProtector> DataProtector::platformDefault()
{
#ifdef _WIN32
    return std::make_unique<WindowsDataProtector>();
#else
    return std::make_unique<MarkingDataProtector>();
#endif
}

} // namespace quenzit
