/*
 * Tests the sealing of diagnostic reports from the outside, by opening the result with the
 * recipient's private key. The tests fix the text form of the envelope, the binary layout inside
 * it, and what happens with altered data or unusable keys. Keys are generated anew in each test,
 * so checks compare structure and decrypted text rather than fixed ciphertext.
 */
#include "common/diagnostics/diagnostic_cipher.h"

#include "diag_test_support.h"

#include <QStringList>

#include <openssl/bn.h>

#include <gtest/gtest.h>

#include <cmath>

namespace quenzit {
namespace {

using testkit::EnvelopeRecipient;

// The version and algorithm names of the envelope header, joined by a bar. It must match the
// sender's byte for byte, or even an untouched payload will not open.
const QByteArray kAdditionalData("TORVEK-DIAG-V1|ECIES-P256-AES-256-GCM-HKDF-SHA256");

// The fixed time makes the createdAt line predictable.
DiagnosticCipher cipherFor(const QString& key)
{
    return DiagnosticCipher(key, [] { return QStringLiteral("2025-01-01T00:00:00.000"); });
}

TEST(DiagnosticCipher, RecipientOpensTheEnvelope)
{
    EnvelopeRecipient recipient;
    // The line break and the Chinese text show that the report survives the trip through UTF-8
    // unchanged.
    const QString report = QString::fromUtf8("VORLANE-DIAG-LOG-V1\n诊断 line");
    const QString envelope = cipherFor(recipient.publicKeyBase64()).encryptText(report);

    const QStringList lines = envelope.split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "TORVEK-DIAG-V1");
    EXPECT_EQ(lines[1], "alg=ECIES-P256-AES-256-GCM-HKDF-SHA256");
    EXPECT_EQ(lines[2], "createdAt=2025-01-01T00:00:00.000");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "-----BEGIN ENCRYPTED LOG-----");
    EXPECT_EQ(lines[6], "-----END ENCRYPTED LOG-----");

    const QByteArray payload = EnvelopeRecipient::payloadOf(envelope);
    // 0x04 is the format byte of an uncompressed point.
    ASSERT_EQ(payload.at(0), 0x04);
    const auto opened = recipient.open(payload, kAdditionalData);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(QString::fromUtf8(*opened), report);
}

TEST(DiagnosticCipher, EveryByteOfPayloadOrAdditionalDataIsAuthenticated)
{
    EnvelopeRecipient recipient;
    const QByteArray payload = cipherFor(recipient.publicKeyBase64()).seal("secret report");
    // One position in each part: ephemeral point, nonce, ciphertext, tag.
    for (const qsizetype at : {qsizetype(40), qsizetype(70), qsizetype(80), payload.size() - 1}) {
        // Each round starts from the intact payload and flips a single bit, so a failure belongs
        // to that one position.
        QByteArray tampered = payload;
        tampered[at] = static_cast<char>(tampered[at] ^ 0x01);
        EXPECT_FALSE(recipient.open(tampered, kAdditionalData).has_value()) << "byte " << at;
    }
    QByteArray otherData = kAdditionalData;
    otherData[0] = 'X';
    EXPECT_FALSE(recipient.open(payload, otherData).has_value());
    // The control: the same payload still opens, so the refusals above come from the changes
    // alone.
    EXPECT_TRUE(recipient.open(payload, kAdditionalData).has_value());
}

TEST(DiagnosticCipher, EachSealIsFreshAndSizedByThePlaintext)
{
    EnvelopeRecipient recipient;
    const DiagnosticCipher cipher = cipherFor(recipient.publicKeyBase64());
    for (const int n : {0, 1, 2, 3, 1000}) {
        const QString text(n, u'a');
        const QString first = cipher.encryptText(text);
        const QString second = cipher.encryptText(text);
        const QString line = first.split('\n')[5];
        // Base64 turns each started group of 3 bytes into 4 characters. For n = 0 that is 93
        // bytes, 31 groups and 124 characters; for n = 1 it is 94 bytes, 32 groups and 128.
        EXPECT_EQ(line.size(), 4 * static_cast<int>(std::ceil((65 + 12 + n + 16) / 3.0))) << n;
        const QByteArray a = EnvelopeRecipient::payloadOf(first);
        const QByteArray b = EnvelopeRecipient::payloadOf(second);
        // The same text must get a new ephemeral key and a new nonce each time, since reusing a
        // key with its nonce breaks GCM. For n = 0 the last comparison covers just the tag.
        EXPECT_NE(a.left(65), b.left(65));
        EXPECT_NE(a.mid(65, 12), b.mid(65, 12));
        EXPECT_NE(a.mid(77), b.mid(77));
    }
}

TEST(DiagnosticCipher, RejectsKeysThatAreNotCurvePoints)
{
    EnvelopeRecipient recipient;
    QByteArray offCurve = QByteArray::fromBase64(recipient.publicKeyBase64().toLatin1());
    // Changing the last byte of y moves the point off the curve while length and format byte stay
    // right.
    offCurve[64] = static_cast<char>(offCurve[64] ^ 0x01);
    QByteArray compressed = QByteArray::fromBase64(recipient.publicKeyBase64().toLatin1());
    // 0x02 announces a compressed point, which does not fit the 65 bytes that follow here.
    compressed[0] = 0x02;
    const QString keys[] = {
        "",
        "not base64 !!",
        QString::fromLatin1(QByteArray(65, '\x04').toBase64()),
        QString::fromLatin1(offCurve.toBase64()),
        QString::fromLatin1(compressed.toBase64()),
        recipient.publicKeyBase64().left(60),
    };
    // Whatever is wrong with the key, the caller gets one exception type with one message.
    for (const QString& key : keys) {
        try {
            cipherFor(key).encryptText("x");
            // Reached only if nothing was thrown.
            ADD_FAILURE() << "accepted " << key.toStdString();
        } catch (const InvalidDiagnosticKey& error) {
            EXPECT_STREQ(error.what(), "Invalid diagnostic public key");
        }
    }
}

TEST(DiagnosticCipher, BigIntegersBecomeThirtyTwoBytes)
{
    BIGNUM* value = BN_new();
    BN_set_word(value, 0x0102);
    const QByteArray small = DiagnosticCipher::bigIntToBytes(value);
    // Short values are padded with zeros on the left: 0x0102 becomes 30 zero bytes, then 1 and 2.
    EXPECT_EQ(small, QByteArray(30, '\0') + QByteArray("\x01\x02", 2));
    // Shifted by 256 bits the value needs 34 bytes, and it must be refused rather than cut.
    BN_lshift(value, value, 256);
    EXPECT_THROW(DiagnosticCipher::bigIntToBytes(value), std::invalid_argument);
    BN_free(value);
}

} // namespace
} // namespace quenzit
