#pragma once

#include "accel/security/ecc_cipher.h"

#include <optional>
#include <string>

namespace quenzit::test {

// The operator's side of the payload cipher, for tests: a key pair made on the spot, and texts
// enciphered for its public point.
class PayloadSealer {
public:
    explicit PayloadSealer(EcCurve curve = EcCurve::secp256k1);
    ~PayloadSealer();

    // Base64 of the 32-byte private scalar: what the app is given as its key.
    const std::string& privateKeyBase64() const { return privateKey_; }

    // Enciphers with PKCS#7 padding and gives the Base64 text.
    std::string seal(const std::string& plain) const;
    // Enciphers `blocks` (a whole number of 16-byte blocks) as they stand, padding and all.
    std::string sealRawBlocks(const std::string& blocks) const;
    // The unencoded bytes: point, initialisation vector and ciphertext.
    std::string sealToBytes(const std::string& blocks) const;

private:
    EcCurve curve_;
    std::string privateKey_;
    std::string publicPoint_;
};

std::string base64Of(const std::string& bytes);

} // namespace quenzit::test
