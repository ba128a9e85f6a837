/*
 * Enciphers test texts for a key pair made in the constructor. Each payload gets a new sender key;
 * its agreement with the recipient's public point gives a shared secret, whose SHA-256 digest is
 * the AES-256-CBC key. The output joins the sender's point, a random initialisation vector and the
 * ciphertext. The sealing methods build on each other, from padded text down to raw bytes, so a
 * test can also enter below the padding step and supply its own. OpenSSL failures surface as
 * std::runtime_error through check.
 */
#include "payload_sealer.h"

#include <QByteArray>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace quenzit::test {

namespace {

// These deleters let unique_ptr free the OpenSSL objects on the throwing paths of check as well.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test sealer: ") + what);
}

Pkey generate(EcCurve curve)
{
    // EVP_PKEY_Q_keygen is variadic and reads a char* curve name for "EC", hence writable arrays
    // instead of string literals.
    char name[] = "secp256k1";
    char p256[] = "prime256v1";
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve == EcCurve::secp256k1 ? name : p256);
    check(key != nullptr, "key generation");
    return Pkey(key);
}

std::string publicPointOf(EVP_PKEY* key)
{
    // An uncompressed point: the byte 0x04, then 32 bytes each for x and y. A compressed one has
    // 33 bytes and would fail the length check.
    std::array<unsigned char, 65> point {};
    std::size_t length = 0;
    check(EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size(), &length)
                == 1
            && length == point.size(),
        "public point");
    return std::string(reinterpret_cast<const char*>(point.data()), length);
}

std::string privateScalarOf(EVP_PKEY* key)
{
    // Must start as null: OpenSSL then allocates the number, and this function has to free it.
    BIGNUM* scalar = nullptr;
    check(EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_PRIV_KEY, &scalar) == 1, "private scalar");
    std::array<unsigned char, 32> bytes {};
    // Pads with leading zeros. A scalar whose top byte is zero would otherwise come out shorter
    // than 32 bytes.
    const int written = BN_bn2binpad(scalar, bytes.data(), static_cast<int>(bytes.size()));
    // Freed before the length check, which may throw.
    BN_clear_free(scalar);
    check(written == 32, "private scalar length");
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Pkey importPublic(EcCurve curve, const std::string& point)
{
    // The parameters below point into these two strings instead of copying them, so both must live
    // until the import is done.
    std::string group = curve == EcCurve::secp256k1 ? "secp256k1" : "prime256v1";
    std::string pointCopy = point;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group.data(), 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, pointCopy.data(), pointCopy.size()),
        OSSL_PARAM_construct_end(),
    };
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* key = nullptr;
    check(context && EVP_PKEY_fromdata_init(context.get()) == 1
            && EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params) == 1,
        "public import");
    return Pkey(key);
}

} // namespace

std::string base64Of(const std::string& bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
}

PayloadSealer::PayloadSealer(EcCurve curve)
    : curve_(curve)
{
    // The key object ends with the constructor. Only the encoded scalar and point are kept, which
    // is why sealing imports the point again.
    const Pkey key = generate(curve);
    privateKey_ = base64Of(privateScalarOf(key.get()));
    publicPoint_ = publicPointOf(key.get());
}

PayloadSealer::~PayloadSealer() = default;

std::string PayloadSealer::sealToBytes(const std::string& blocks) const
{
    // A new sender key each time, so sealing the same text twice gives different payloads.
    const Pkey sender = generate(curve_);
    const Pkey recipient = importPublic(curve_, publicPoint_);
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> agreement(
        EVP_PKEY_CTX_new_from_pkey(nullptr, sender.get(), nullptr));
    std::array<unsigned char, 32> shared {};
    std::size_t sharedLength = shared.size();
    check(agreement && EVP_PKEY_derive_init(agreement.get()) == 1
            && EVP_PKEY_derive_set_peer(agreement.get(), recipient.get()) == 1
            && EVP_PKEY_derive(agreement.get(), shared.data(), &sharedLength) == 1 && sharedLength == 32,
        "agreement");
    std::array<unsigned char, 32> key {};
    unsigned int keyLength = 0;
    check(EVP_Digest(shared.data(), shared.size(), key.data(), &keyLength, EVP_sha256(), nullptr) == 1,
        "digest");

    std::array<unsigned char, 16> iv {};
    check(RAND_bytes(iv.data(), static_cast<int>(iv.size())) == 1, "random");
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> cipher(EVP_CIPHER_CTX_new());
    std::string out(blocks.size() + 16, '\0');
    int written = 0;
    int finalWritten = 0;
    // Padding is off because the caller has supplied it. Input that is not a whole number of
    // 16-byte blocks then fails in the final step, and check throws.
    check(cipher && EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) == 1
            && EVP_CIPHER_CTX_set_padding(cipher.get(), 0) == 1
            && EVP_EncryptUpdate(cipher.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                   reinterpret_cast<const unsigned char*>(blocks.data()), static_cast<int>(blocks.size()))
                == 1
            && EVP_EncryptFinal_ex(
                   cipher.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &finalWritten)
                == 1,
        "encryption");
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return publicPointOf(sender.get()) + std::string(reinterpret_cast<const char*>(iv.data()), iv.size())
        + out;
}

std::string PayloadSealer::sealRawBlocks(const std::string& blocks) const
{
    return base64Of(sealToBytes(blocks));
}

std::string PayloadSealer::seal(const std::string& plain) const
{
    // Ranges from 1 to 16 and is never 0: 5 bytes of text get 11 bytes of value 11, and 16 bytes
    // get a whole extra block of value 16.
    const std::size_t padding = 16 - plain.size() % 16;
    return sealRawBlocks(plain + std::string(padding, static_cast<char>(padding)));
}

} // namespace quenzit::test
