/*
 * Turns report text into a text envelope meant for the holder of the recipient's private key.
 * encryptText calls seal, which checks the recipient key, makes a throwaway key pair, derives an
 * AES key from the shared secret and lays out the parts in one buffer. The helpers before the
 * class methods wrap OpenSSL: handles free themselves, and a failed step throws with OpenSSL's own
 * reason. The methods only read the two members, so calls do not depend on each other.
 */
#include "common/diagnostics/diagnostic_cipher.h"

#include <QStringList>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>
#include <string>

namespace quenzit {

namespace {

template <class T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using PKeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using KdfPtr = std::unique_ptr<EVP_KDF, Deleter<EVP_KDF, EVP_KDF_free>>;
using KdfCtxPtr = std::unique_ptr<EVP_KDF_CTX, Deleter<EVP_KDF_CTX, EVP_KDF_CTX_free>>;

// Reports the oldest entry of OpenSSL's error queue, then empties the queue so that a later
// failure cannot pick up leftovers. With an empty queue the message ends at the step name.
[[noreturn]] void fail(const char* step)
{
    const unsigned long code = ERR_get_error();
    char reason[256] = {};
    if (code != 0)
        ERR_error_string_n(code, reason, sizeof reason);
    ERR_clear_error();
    throw std::runtime_error(
        std::string("diagnostic encryption failed at ") + step + (code ? ": " : "") + reason);
}

void check(bool ok, const char* step)
{
    if (!ok)
        fail(step);
}

unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}
const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

// Accepts only an uncompressed point: 0x04, then 32 bytes each of x and y, 65 in all. A wrong
// encoding, length, prefix or point ends in InvalidDiagnosticKey.
PKeyPtr decodePublicKey(const QString& base64)
{
    // Strict decoding rejects stray characters, so whitespace around the key has to be trimmed
    // first.
    const auto decoded = QByteArray::fromBase64Encoding(
        base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != DiagnosticCipher::kPointSize || decoded.decoded.at(0) != 0x04)
        throw InvalidDiagnosticKey();
    QByteArray point = decoded.decoded;
    char group[] = "prime256v1";
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
        OSSL_PARAM_construct_octet_string(
            OSSL_PKEY_PARAM_PUB_KEY, point.data(), static_cast<size_t>(point.size())),
        OSSL_PARAM_construct_end(),
    };
    PKeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0
        || EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params) <= 0) {
        // This error has its own exception; left in the queue, it would be named by a later
        // fail().
        ERR_clear_error();
        throw InvalidDiagnosticKey();
    }
    PKeyPtr key(raw);
    // Loading does not prove the point lies on the curve; an off-curve point would leak the
    // ephemeral scalar, so it is checked explicitly.
    PKeyCtxPtr checkCtx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!checkCtx || EVP_PKEY_public_check(checkCtx.get()) != 1) {
        ERR_clear_error();
        throw InvalidDiagnosticKey();
    }
    return key;
}

QByteArray sharedSecret(EVP_PKEY* ephemeral, EVP_PKEY* recipient)
{
    PKeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, ephemeral, nullptr));
    check(ctx && EVP_PKEY_derive_init(ctx.get()) > 0, "key agreement");
    check(EVP_PKEY_derive_set_peer(ctx.get(), recipient) > 0, "key agreement");
    size_t size = 0;
    // Without a buffer, derive only reports the size needed; the second call fills the buffer and
    // sets the size written.
    check(EVP_PKEY_derive(ctx.get(), nullptr, &size) > 0, "key agreement");
    QByteArray secret(static_cast<qsizetype>(size), '\0');
    check(EVP_PKEY_derive(ctx.get(), bytes(secret), &size) > 0, "key agreement");
    secret.resize(static_cast<qsizetype>(size));
    // The agreement yields the x-coordinate; keep it at the field's full 32 bytes.
    std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>> x(
        BN_bin2bn(bytes(secret), static_cast<int>(secret.size()), nullptr));
    check(x != nullptr, "key agreement");
    return DiagnosticCipher::bigIntToBytes(x.get());
}

// HKDF-SHA256 with kTag as salt and kInfo as info; decryption needs the same two strings to reach
// the same key. The result is 32 bytes, the key length of AES-256.
QByteArray deriveKey(QByteArray secret)
{
    KdfPtr kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    check(kdf != nullptr, "key derivation");
    KdfCtxPtr ctx(EVP_KDF_CTX_new(kdf.get()));
    check(ctx != nullptr, "key derivation");
    char digest[] = "SHA256";
    QByteArray salt(DiagnosticCipher::kTag);
    QByteArray info(DiagnosticCipher::kInfo);
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(
            OSSL_KDF_PARAM_KEY, secret.data(), static_cast<size_t>(secret.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt.data(), static_cast<size_t>(salt.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), static_cast<size_t>(info.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray key(32, '\0');
    check(
        EVP_KDF_derive(ctx.get(), bytes(key), static_cast<size_t>(key.size()), params) > 0, "key derivation");
    OPENSSL_cleanse(secret.data(), static_cast<size_t>(secret.size()));
    return key;
}

QByteArray encodedPoint(EVP_PKEY* key)
{
    QByteArray point(DiagnosticCipher::kPointSize, '\0');
    size_t size = 0;
    check(EVP_PKEY_get_octet_string_param(
              key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, bytes(point), static_cast<size_t>(point.size()), &size)
                > 0
            && size == static_cast<size_t>(DiagnosticCipher::kPointSize),
        "ephemeral key");
    return point;
}

} // namespace

DiagnosticCipher::DiagnosticCipher(QString recipientPublicKeyBase64, std::function<QString()> createdAt)
    : recipientKey_(std::move(recipientPublicKeyBase64))
    , createdAt_(std::move(createdAt))
{ }

QByteArray DiagnosticCipher::bigIntToBytes(const BIGNUM* value)
{
    // Null is refused like a negative or oversized value. A value of 258 gives thirty zero bytes,
    // then 0x01 0x02.
    if (value == nullptr || BN_is_negative(value) || BN_num_bytes(value) > 32)
        throw std::invalid_argument("value does not fit in 32 bytes");
    QByteArray out(32, '\0');
    BN_bn2binpad(value, bytes(out), 32);
    return out;
}

QByteArray DiagnosticCipher::seal(const QByteArray& plaintext) const
{
    PKeyPtr recipient = decodePublicKey(recipientKey_);
    PKeyPtr ephemeral(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    check(ephemeral != nullptr, "ephemeral key");
    QByteArray key = deriveKey(sharedSecret(ephemeral.get(), recipient.get()));

    QByteArray nonce(kNonceSize, '\0');
    check(RAND_bytes(bytes(nonce), kNonceSize) == 1, "nonce");

    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    check(ctx != nullptr, "encryption");
    // The cipher is chosen first, then the nonce length, and only then are key and nonce loaded,
    // since the length governs how many nonce bytes are read.
    check(EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1, "encryption");
    check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1, "encryption");
    check(EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) == 1, "encryption");
    // The context holds its own expanded key by now, so the raw one can go.
    OPENSSL_cleanse(key.data(), static_cast<size_t>(key.size()));

    const QByteArray aad(kAdditionalData);
    int written = 0;
    // A null output buffer marks this input as additional data: the tag covers it, but it is not
    // written to the result, so decryption must supply the same string.
    check(EVP_EncryptUpdate(ctx.get(), nullptr, &written, bytes(aad), static_cast<int>(aad.size())) == 1,
        "encryption");
    // The head is 65 + 12 = 77 bytes; a 100-byte plaintext makes the whole buffer 77 + 100 + 16 =
    // 193.
    QByteArray out = encodedPoint(ephemeral.get()) + nonce;
    const qsizetype head = out.size();
    out.resize(head + plaintext.size() + kTagSize);
    // Taken after the resize, which may move the buffer.
    auto* cursor = bytes(out) + head;
    check(EVP_EncryptUpdate(ctx.get(), cursor, &written, bytes(plaintext), static_cast<int>(plaintext.size()))
            == 1,
        "encryption");
    // GCM adds no padding, so this call writes no bytes, but the tag can be read only after it.
    int finalWritten = 0;
    check(EVP_EncryptFinal_ex(ctx.get(), cursor + written, &finalWritten) == 1, "encryption");
    check(
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cursor + written + finalWritten) == 1,
        "encryption");
    return out;
}

// The payload is one unbroken Base64 line, which keeps the envelope at seven lines; no newline
// follows the last. Without a createdAt function the time is left empty.
QString DiagnosticCipher::encryptText(const QString& plaintext) const
{
    const QByteArray payload = seal(plaintext.toUtf8());
    const QStringList lines {
        QString::fromLatin1(kTag),
        QStringLiteral("alg=") + QString::fromLatin1(kAlgorithm),
        QStringLiteral("createdAt=") + (createdAt_ ? createdAt_() : QString()),
        QString(),
        QStringLiteral("-----BEGIN ENCRYPTED LOG-----"),
        QString::fromLatin1(payload.toBase64()),
        QStringLiteral("-----END ENCRYPTED LOG-----"),
    };
    return lines.join(u'\n');
}

} // namespace quenzit
