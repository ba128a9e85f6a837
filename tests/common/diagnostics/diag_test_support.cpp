/*
 * Plays the receiving side of the diagnostic envelope so that tests can prove a sealed report
 * really opens. A recipient owns a fresh P-256 key pair, hands out the public half, takes the
 * payload out of the envelope and decrypts it with OpenSSL directly. Opening goes through key
 * agreement, key derivation and authenticated decryption, and each step must mirror the sender's
 * parameters. Linking this code also sets the time zone for the whole test program.
 */
#include "diag_test_support.h"

#include "common/diagnostics/diagnostic_cipher.h"

#include <QStringList>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace quenzit::testkit {

namespace {

// Every test here reads local times; pin the zone so that they read the same everywhere.
struct UtcZone : ::testing::Environment {
    void SetUp() override
    {
        // The C library keeps the zone it has read, so tzset must follow the change of TZ.
        qputenv("TZ", "UTC");
        tzset();
    }
};
// The initializer registers the environment while the program loads, before the tests run.
// GoogleTest takes ownership and deletes it, so nothing here frees it.
[[maybe_unused]] const auto* const kUtcZone = ::testing::AddGlobalTestEnvironment(new UtcZone);

// data() detaches a shared array, so OpenSSL writes into this array alone. The pointer holds only
// until the array is resized or reassigned.
unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

} // namespace

// A new pair for each recipient means that no private key has to be stored with the tests.
EnvelopeRecipient::EnvelopeRecipient()
    : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"))
{
    if (!key_)
        throw std::runtime_error("key generation failed");
}

EnvelopeRecipient::~EnvelopeRecipient()
{
    EVP_PKEY_free(key_);
}

QString EnvelopeRecipient::publicKeyBase64() const
{
    // An uncompressed P-256 point is one format byte and two coordinates of 32 bytes: 65 in all.
    QByteArray point(65, '\0');
    size_t size = 0;
    EVP_PKEY_get_octet_string_param(key_, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, bytes(point), 65, &size);
    return QString::fromLatin1(point.toBase64());
}

QByteArray EnvelopeRecipient::payloadOf(const QString& envelope)
{
    const QStringList lines = envelope.split(u'\n');
    // Any other shape gives an empty array, which open() then refuses as too short.
    if (lines.size() != 7)
        return {};
    return QByteArray::fromBase64(lines[5].toLatin1());
}

std::optional<QByteArray> EnvelopeRecipient::open(
    const QByteArray& payload, const QByteArray& additionalData) const
{
    // Point, nonce and tag take 93 bytes. Exactly 93 is valid and means an empty plaintext.
    if (payload.size() < 65 + 12 + 16)
        return std::nullopt;
    // The layout is point 0 to 64, nonce 65 to 76, ciphertext from 77, and the tag in the last 16
    // bytes. A 13-byte text gives 106 bytes, with ciphertext at 77 to 89.
    QByteArray point = payload.left(65);
    QByteArray nonce = payload.mid(65, 12);
    QByteArray body = payload.mid(77, payload.size() - 77 - 16);
    QByteArray tag = payload.right(16);

    char group[] = "prime256v1";
    // The parameters only point at these buffers, so the buffers must outlive the import below.
    OSSL_PARAM keyParams[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, point.data(), 65),
        OSSL_PARAM_construct_end(),
    };
    EVP_PKEY_CTX* fromCtx = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
    EVP_PKEY* ephemeral = nullptr;
    EVP_PKEY_fromdata_init(fromCtx);
    EVP_PKEY_fromdata(fromCtx, &ephemeral, EVP_PKEY_PUBLIC_KEY, keyParams);
    EVP_PKEY_CTX_free(fromCtx);
    // OpenSSL yields no key for bytes that are not a point on the curve.
    if (!ephemeral)
        return std::nullopt;

    EVP_PKEY_CTX* derive = EVP_PKEY_CTX_new_from_pkey(nullptr, key_, nullptr);
    QByteArray secret(32, '\0');
    size_t secretSize = 32;
    EVP_PKEY_derive_init(derive);
    EVP_PKEY_derive_set_peer(derive, ephemeral);
    // Both sides reach the same secret: the sender from its ephemeral private key and the
    // recipient's public one, this side the other way round.
    const bool derived = EVP_PKEY_derive(derive, bytes(secret), &secretSize) > 0;
    EVP_PKEY_CTX_free(derive);
    EVP_PKEY_free(ephemeral);
    if (!derived)
        return std::nullopt;
    // Left-pad to the field size, the way the sender does.
    secret = QByteArray(32 - static_cast<qsizetype>(secretSize), '\0')
        + secret.left(static_cast<qsizetype>(secretSize));

    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    EVP_KDF_CTX* kdfCtx = EVP_KDF_CTX_new(kdf);
    char digest[] = "SHA256";
    // Salt and info take part in the key. If either differs from the sender's, the key differs and
    // authentication fails.
    QByteArray salt("TORVEK-DIAG-V1");
    QByteArray info("diagnostic-log");
    OSSL_PARAM kdfParams[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, secret.data(), 32),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, salt.data(), static_cast<size_t>(salt.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), static_cast<size_t>(info.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray aesKey(32, '\0');
    EVP_KDF_derive(kdfCtx, bytes(aesKey), 32, kdfParams);
    EVP_KDF_CTX_free(kdfCtx);
    EVP_KDF_free(kdf);

    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray aad = additionalData;
    QByteArray plain(body.size() + 16, '\0');
    int written = 0;
    int finalWritten = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr);
    // The nonce length has to be set after the cipher is chosen and before the nonce itself is
    // passed.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr);
    EVP_DecryptInit_ex(ctx, nullptr, nullptr, bytes(aesKey), bytes(nonce));
    // A null output marks this input as additional data: authenticated, but not decrypted. It must
    // come before the ciphertext.
    EVP_DecryptUpdate(ctx, nullptr, &written, bytes(aad), static_cast<int>(aad.size()));
    EVP_DecryptUpdate(ctx, bytes(plain), &written, bytes(body), static_cast<int>(body.size()));
    // The tag must be in place before the final call, which alone decides whether the data is
    // authentic. Until then the decrypted bytes must not be used.
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data());
    const bool authentic = EVP_DecryptFinal_ex(ctx, bytes(plain) + written, &finalWritten) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!authentic)
        return std::nullopt;
    plain.resize(written + finalWritten);
    return plain;
}

} // namespace quenzit::testkit
