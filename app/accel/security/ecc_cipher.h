#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quenzit {

// A payload that could not be opened; the text says why.
class EccCipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The curves a payload key may lie on.
enum class EcCurve {
    secp256k1,
    p256,
};

// Opens texts enciphered for one private key: Base64 of the sender's one-time public point
// (65 bytes, uncompressed), a 16-byte CBC initialisation vector and the AES-256-CBC ciphertext,
// whose key is the SHA-256 of the X coordinate of the shared point. It only deciphers.
//
// The key is decoded once, when the cipher is made, and only read afterwards, so one cipher may
// serve any number of calls.
class EccCipher {
public:
    static constexpr std::size_t kPointLength = 65;
    static constexpr std::size_t kIvLength = 16;
    static constexpr std::size_t kMinimumLength = kPointLength + kIvLength + 16;

    static constexpr const char* kTooShortText = "密文长度不足";
    static constexpr const char* kBadPaddingText = "填充无效";

    // `privateKeyBase64`: Base64 of the 32-byte private scalar, most significant byte first.
    // A key that is missing or not a valid scalar of the curve does not stop construction; every
    // decrypt then fails with the reason (the text never holds the key).
    explicit EccCipher(std::string_view privateKeyBase64, EcCurve curve = EcCurve::secp256k1);
    ~EccCipher();
    EccCipher(EccCipher&&) noexcept;
    EccCipher& operator=(EccCipher&&) noexcept;

    // The cipher of the app's own key (build setting or environment), made at the first call.
    static const EccCipher& builtIn();

    bool hasKey() const { return key_ != nullptr; }

    // Gives the plain text; raises EccCipherError on any failure.
    std::string decrypt(std::string_view text) const;

private:
    struct Key;
    EcCurve curve_;
    std::shared_ptr<const Key> key_;
    std::string keyProblem_;
};

} // namespace quenzit
