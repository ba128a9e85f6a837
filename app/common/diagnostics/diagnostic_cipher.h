#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/types.h>

#include <functional>
#include <stdexcept>

namespace quenzit {

// Raised when the recipient key is not a point on P-256.
class InvalidDiagnosticKey : public std::runtime_error {
public:
    InvalidDiagnosticKey()
        : std::runtime_error("Invalid diagnostic public key")
    { }
};

// Seals a diagnostic report for one recipient: an ephemeral P-256 key agreement with the
// recipient's public key, HKDF-SHA256 and AES-256-GCM. Every call draws a new ephemeral key and
// nonce, so sealing one text twice gives unrelated envelopes.
class DiagnosticCipher {
public:
    static constexpr const char* kTag = "TORVEK-DIAG-V1";
    static constexpr const char* kAlgorithm = "ECIES-P256-AES-256-GCM-HKDF-SHA256";
    static constexpr const char* kInfo = "diagnostic-log";
    static constexpr const char* kAdditionalData = "TORVEK-DIAG-V1|ECIES-P256-AES-256-GCM-HKDF-SHA256";
    static constexpr int kPointSize = 65;
    static constexpr int kNonceSize = 12;
    static constexpr int kTagSize = 16;

    // `createdAt` gives the envelope's time line (local ISO-8601 without zone).
    DiagnosticCipher(QString recipientPublicKeyBase64, std::function<QString()> createdAt);

    // The seven-line envelope of the UTF-8 plaintext. Throws InvalidDiagnosticKey for a bad
    // recipient key, std::runtime_error when the crypto library fails.
    QString encryptText(const QString& plaintext) const;

    // Ephemeral point (65 bytes), nonce (12), ciphertext and tag (16) of the UTF-8 plaintext.
    QByteArray seal(const QByteArray& plaintext) const;

    // A non-negative integer as 32 bytes big-endian, zero-padded on the left. Throws
    // std::invalid_argument when it is negative or does not fit.
    static QByteArray bigIntToBytes(const BIGNUM* value);

private:
    QString recipientKey_;
    std::function<QString()> createdAt_;
};

} // namespace quenzit
