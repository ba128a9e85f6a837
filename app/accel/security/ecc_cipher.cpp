/*
 * Decrypts messages addressed to the holder of an elliptic-curve private key. The constructor
 * checks and imports that key; on failure it does not throw but keeps the reason, which decrypt()
 * throws when it is called. A message is Base64 over the sender's public point, the IV and the
 * ciphertext, in that order. decrypt() combines the point with the private key by key agreement,
 * hashes the shared X coordinate into an AES-256 key, deciphers in CBC mode, strips the padding
 * and requires UTF-8.
 */
#include "accel/security/ecc_cipher.h"

#include "accel/config/accel_build_settings.h"
#include "common/text/strict_decoding.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>

#include <array>
#include <cstdint>
#include <vector>

namespace quenzit {

namespace {

// Both curves work over 256 bits, so this is the size of a private scalar and also of the shared X
// coordinate.
constexpr std::size_t kScalarLength = 32;
constexpr std::size_t kBlockLength = 16;

// These deleters let unique_ptr release the OpenSSL objects on early returns and on exceptions
// alike.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
// Clears the number before freeing it, because it holds the private scalar.
struct BnFree {
    void operator()(BIGNUM* number) const { BN_clear_free(number); }
};
struct ParamBldFree {
    void operator()(OSSL_PARAM_BLD* builder) const { OSSL_PARAM_BLD_free(builder); }
};
struct ParamFree {
    void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};
struct GroupFree {
    void operator()(EC_GROUP* group) const { EC_GROUP_free(group); }
};

using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// The same choice is made by name here and by number in curveNid(), since key import takes a group
// name and the group lookup a NID. The two must stay in step.
const char* curveName(EcCurve curve)
{
    return curve == EcCurve::secp256k1 ? SN_secp256k1 : SN_X9_62_prime256v1;
}

int curveNid(EcCurve curve)
{
    return curve == EcCurve::secp256k1 ? NID_secp256k1 : NID_X9_62_prime256v1;
}

const unsigned char* bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Imports key material of the curve: a private scalar, or a public point in SEC 1 form.
Pkey importKey(EcCurve curve, const BIGNUM* privateScalar, std::string_view publicPoint)
{
    // The builder keeps references to what is pushed, so the scalar and the point must stay alive
    // until OSSL_PARAM_BLD_to_param() has copied them.
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> builder(OSSL_PARAM_BLD_new());
    if (!builder
        || !OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, curveName(curve), 0))
        return nullptr;
    if (privateScalar && !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, privateScalar))
        return nullptr;
    if (!publicPoint.empty()
        && !OSSL_PARAM_BLD_push_octet_string(
            builder.get(), OSSL_PKEY_PARAM_PUB_KEY, publicPoint.data(), publicPoint.size()))
        return nullptr;
    std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(builder.get()));
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) <= 0)
        return nullptr;
    EVP_PKEY* key = nullptr;
    // The selection has to match what was pushed: a private scalar is imported as a key pair, a
    // lone point as a public key.
    const int selection = privateScalar ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY;
    if (EVP_PKEY_fromdata(context.get(), &key, selection, params.get()) <= 0)
        return nullptr;
    return Pkey(key);
}

bool scalarInRange(EcCurve curve, const BIGNUM* scalar)
{
    std::unique_ptr<EC_GROUP, GroupFree> group(EC_GROUP_new_by_curve_name(curveNid(curve)));
    // A valid scalar lies from 1 to the group order minus 1, so zero and the order itself are
    // refused. A group that cannot be created also counts as out of range.
    return group && !BN_is_zero(scalar) && BN_cmp(scalar, EC_GROUP_get0_order(group.get())) < 0;
}

// The 32-byte digest is exactly the length of an AES-256 key, which is what decrypt() uses it for.
std::array<unsigned char, 32> sha256(std::string_view bytes)
{
    std::array<unsigned char, 32> digest {};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1
        || length != digest.size())
        throw EccCipherError("SHA-256 failed");
    return digest;
}

} // namespace

// Created only after the constructor's checks have passed, so a set key_ means a usable private
// key and an empty one means that keyProblem_ says why.
struct EccCipher::Key {
    Pkey privateKey;
};

EccCipher::EccCipher(std::string_view privateKeyBase64, EcCurve curve)
    : curve_(curve)
{
    if (privateKeyBase64.empty()) {
        keyProblem_ = "no private key is configured";
        return;
    }
    std::string scalarBytes;
    try {
        scalarBytes = decodeBase64Strict(privateKeyBase64);
    } catch (const DecodingError&) {
        keyProblem_ = "the configured private key is not Base64";
        return;
    }
    // The length must match exactly: a scalar with leading zero bytes has to be encoded with them,
    // and a 31-byte form is refused even if its value is in range.
    if (scalarBytes.size() != kScalarLength) {
        keyProblem_ = "the configured private key is not 32 bytes long";
        return;
    }
    std::unique_ptr<BIGNUM, BnFree> scalar(
        BN_bin2bn(bytesOf(scalarBytes), static_cast<int>(scalarBytes.size()), nullptr));
    // The decoded bytes are wiped as soon as the BIGNUM holds them, ahead of the checks below that
    // may return early.
    OPENSSL_cleanse(scalarBytes.data(), scalarBytes.size());
    if (!scalar || !scalarInRange(curve, scalar.get())) {
        keyProblem_ = "the configured private key is not a scalar of the curve";
        return;
    }
    Pkey privateKey = importKey(curve, scalar.get(), {});
    if (!privateKey) {
        keyProblem_ = "the configured private key could not be loaded";
        return;
    }
    auto key = std::make_shared<Key>();
    key->privateKey = std::move(privateKey);
    key_ = std::move(key);
}

EccCipher::~EccCipher() = default;
EccCipher::EccCipher(EccCipher&&) noexcept = default;
EccCipher& EccCipher::operator=(EccCipher&&) noexcept = default;

const EccCipher& EccCipher::builtIn()
{
    // Built once, on the first call. A bad configured key does not fail here but in decrypt().
    static const EccCipher cipher(AccelBuildSettings::configPrivateKey());
    return cipher;
}

std::string EccCipher::decrypt(std::string_view text) const
{
    if (!key_)
        throw EccCipherError(keyProblem_);

    std::string bytes;
    try {
        bytes = decodeBase64Strict(text);
    } catch (const DecodingError& error) {
        throw EccCipherError(error.what());
    }
    // Must come before the buffer is cut at fixed offsets below.
    if (bytes.size() < kMinimumLength)
        throw EccCipherError(kTooShortText);

    // The three parts are views into bytes, which must stay unchanged until the deciphering is
    // done.
    const std::string_view all(bytes);
    const std::string_view point = all.substr(0, kPointLength);
    const std::string_view iv = all.substr(kPointLength, kIvLength);
    const std::string_view ciphertext = all.substr(kPointLength + kIvLength);

    // Only the uncompressed form is sent; the import below also checks the point lies on the curve.
    Pkey peer = point[0] == 0x04 ? importKey(curve_, nullptr, point) : nullptr;
    // Covers both a wrong leading byte and a point that the import refused.
    if (!peer)
        throw EccCipherError("the sender's point is not an uncompressed point of the curve");

    // The final argument 1 of the set-peer call below asks OpenSSL to validate the sender's key
    // before it is used.
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> agreement(
        EVP_PKEY_CTX_new_from_pkey(nullptr, key_->privateKey.get(), nullptr));
    std::array<unsigned char, kScalarLength> sharedX {};
    // Goes in as the room available and comes back as the number of bytes written, which must
    // again be 32.
    std::size_t sharedLength = sharedX.size();
    // The agreement's secret is the X coordinate of the shared point, zero-filled to the field size.
    if (!agreement || EVP_PKEY_derive_init(agreement.get()) <= 0
        || EVP_PKEY_derive_set_peer_ex(agreement.get(), peer.get(), 1) <= 0
        || EVP_PKEY_derive(agreement.get(), sharedX.data(), &sharedLength) <= 0
        || sharedLength != sharedX.size())
        throw EccCipherError("the key agreement with the sender's point failed");

    // The AES key is the hash of the X coordinate alone, so the sender has to derive it the same
    // way, leading zero bytes included.
    auto aesKey = sha256(std::string_view(reinterpret_cast<const char*>(sharedX.data()), sharedX.size()));
    OPENSSL_cleanse(sharedX.data(), sharedX.size());

    // CBC works on whole 16-byte blocks; 35 bytes, for example, leave a short block of 3. Testing
    // it here gives a more precise message than the failing cipher call would.
    if (ciphertext.size() % kBlockLength != 0)
        throw EccCipherError("the ciphertext ends in a short block of "
            + std::to_string(ciphertext.size() % kBlockLength) + " bytes");

    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> cipher(EVP_CIPHER_CTX_new());
    // One block more than the ciphertext, the room OpenSSL asks for in the output of a decrypt
    // update.
    std::string plain(ciphertext.size() + kBlockLength, '\0');
    int written = 0;
    int finalWritten = 0;
    // The chain stops at the first failing call. OpenSSL's own padding check is turned off after
    // the init, because the padding is removed by hand below.
    const bool deciphered = cipher
        && EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_cbc(), nullptr, aesKey.data(), bytesOf(iv)) == 1
        && EVP_CIPHER_CTX_set_padding(cipher.get(), 0) == 1
        && EVP_DecryptUpdate(cipher.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
               bytesOf(ciphertext), static_cast<int>(ciphertext.size()))
            == 1
        && EVP_DecryptFinal_ex(
               cipher.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &finalWritten)
            == 1;
    // Wiped before the result is examined, so the key is cleared whether deciphering succeeded or
    // not.
    OPENSSL_cleanse(aesKey.data(), aesKey.size());
    if (!deciphered)
        throw EccCipherError("AES-256-CBC deciphering failed");
    plain.resize(static_cast<std::size_t>(written + finalWritten));

    // Only the last byte is read: the sender's padding bytes before it are not compared.
    const auto padding = static_cast<unsigned char>(plain.back());
    // Padding is 1 to 16 bytes long, and its last byte gives the length: 32 deciphered bytes
    // ending in 5 leave 27 bytes of text. A text that fills its last block carries a whole block
    // of 16.
    if (padding < 1 || padding > kBlockLength)
        throw EccCipherError(kBadPaddingText);
    plain.resize(plain.size() - padding);

    // Text that is not valid UTF-8 is reported as EccCipherError, like the other failures detected
    // here, so callers need not handle DecodingError.
    try {
        requireUtf8(plain);
    } catch (const DecodingError& error) {
        throw EccCipherError(error.what());
    }
    return plain;
}

} // namespace quenzit
