#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/types.h>

#include <memory>
#include <optional>

namespace quenzit::testkit {

// The support side of the diagnostic envelope: a recipient key pair and the opening of a payload.
class EnvelopeRecipient {
public:
    EnvelopeRecipient();
    ~EnvelopeRecipient();

    // Base64 of the uncompressed public point.
    QString publicKeyBase64() const;
    // The plaintext of a raw payload, or nothing when authentication fails.
    std::optional<QByteArray> open(const QByteArray& payload, const QByteArray& additionalData) const;
    // The payload line of a seven-line envelope, decoded.
    static QByteArray payloadOf(const QString& envelope);

private:
    EVP_PKEY* key_ = nullptr;
};

} // namespace quenzit::testkit
