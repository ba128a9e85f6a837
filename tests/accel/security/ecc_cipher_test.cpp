/*
 * Checks the decryption of sealed payloads and the strict Base64 and UTF-8 decoding, on good input
 * and on input damaged in one chosen place. A PayloadSealer makes the key and seals the text, and
 * an EccCipher built from that key must open it. seal() pads a text, while sealRawBlocks() takes
 * whole blocks as they are, so a test can choose the padding bytes itself. One fixed payload ties
 * the format to something other than the sealer.
 */
#include "accel/security/ecc_cipher.h"
#include "common/text/strict_decoding.h"

#include "payload_sealer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quenzit {
namespace {

using test::base64Of;
using test::PayloadSealer;
using ::testing::HasSubstr;
using ::testing::Not;

std::string blocksEndingIn(std::string tail)
{
    // Fills one 16-byte block with 'a' in front of the tail. The tail may have at most 16 bytes,
    // as the unsigned subtraction would wrap round for a longer one.
    return std::string(16 - tail.size(), 'a') + tail;
}

// The error text of a decrypt, or none when it succeeds.
std::optional<std::string> failureOf(const EccCipher& cipher, const std::string& text)
{
    // Catches only EccCipherError, so an exception of another type escapes and fails the test.
    try {
        cipher.decrypt(text);
    } catch (const EccCipherError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

TEST(EccCipher, OpensAPayloadMadeByAnIndependentImplementation)
{
    // Made outside this code base from the same recipe, with a key that exists only for this test.
    const EccCipher cipher("Uk6gPOjQ4N+EinmhuaGbxZ0pVTSewmIJVmmwfC9uqTg=");
    const std::string payload
        = "BD7W0OQKsFupyyQ0ooGkGzlQ7bSkVl2YNazOUFaJdguQASn5UKSsoekF9nC7fmQftTcnyvfxIXamDyo/"
          "1NkU24gAAQIDBAUGBwgJCgsMDQ4Ph"
          "LYaSv0U+lBX6uqeIAYXkXJOl9kiBD52zHG5hDx3XOC1KkaNHpTOfkeGQy3xvEXSiK51Q2a2QkTCB42zyZrx0Q==";
    // The sealer and the cipher could share a mistake and still agree with each other; a constant
    // payload would show it.
    EXPECT_EQ(cipher.decrypt(payload), R"({"domain":["https://a.example"],"notes":"新版本"})");
}

TEST(EccCipher, RoundTripsTextsOfEveryPaddingLengthOnBothCurves)
{
    for (const EcCurve curve : {EcCurve::secp256k1, EcCurve::p256}) {
        const PayloadSealer sealer(curve);
        const EccCipher cipher(sealer.privateKeyBase64(), curve);
        // The lengths sit around the 16-byte block: 0 and 16 bytes get a full block of padding, 15
        // bytes get one byte and 17 get fifteen.
        for (const std::string& plain : {std::string(), std::string(15, 'x'), std::string(16, 'y'),
                 std::string(17, 'z'), std::string("{\"notes\":\"更新说明\"}")}) {
            SCOPED_TRACE(plain);
            EXPECT_EQ(cipher.decrypt(sealer.seal(plain)), plain);
        }
    }
}

TEST(EccCipher, ChecksOnlyTheLastPaddingByte)
{
    const PayloadSealer sealer;
    const EccCipher cipher(sealer.privateKeyBase64());

    // A count of 16 removes the whole block and leaves an empty text, which is a valid result and
    // not an error.
    EXPECT_EQ(cipher.decrypt(sealer.sealRawBlocks(std::string(16, '\x10'))), "");
    // The three bytes before the count are not compared with it.
    EXPECT_EQ(cipher.decrypt(sealer.sealRawBlocks(blocksEndingIn("xyz\x04"))), std::string(12, 'a'));
    // The smallest valid count: one byte is dropped and 15 remain.
    EXPECT_EQ(cipher.decrypt(sealer.sealRawBlocks(blocksEndingIn("\x01"))), std::string(15, 'a'));
}

TEST(EccCipher, RejectsDamagedPayloadsWithTheirReason)
{
    const PayloadSealer sealer;
    const EccCipher cipher(sealer.privateKeyBase64());
    const std::string valid = sealer.sealToBytes(std::string(16, '\x10'));
    std::string offCurve = valid;
    // Byte 64 is the last of the 65-byte uncompressed point. Flipping its lowest bit changes Y and
    // keeps X, so the pair no longer lies on the curve.
    offCurve[64] = static_cast<char>(offCurve[64] ^ 1);
    std::string compressedPrefix = valid;
    // 0x02 is the standard mark of a compressed point, which is refused even though the rest of
    // the bytes are unchanged.
    compressedPrefix[0] = '\x02';

    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // Each row breaks one thing, so the reason shows which check refused it. The empty text is
    // valid Base64 for no bytes and therefore fails on length. The zero count is built with
    // std::string(1, '\0') because a "\0" literal would convert to an empty string. The last row
    // has correct padding and ends in a UTF-8 lead byte with nothing after it.
    const Case cases[] = {
        {"not Base64", "not*base64", "invalid Base64"},
        {"96 bytes", base64Of(valid.substr(0, 96)), EccCipher::kTooShortText},
        {"empty", "", EccCipher::kTooShortText},
        {"point off the curve", base64Of(offCurve), "not an uncompressed point"},
        {"compressed point prefix", base64Of(compressedPrefix), "not an uncompressed point"},
        {"short last block", base64Of(valid + "x"), "short block"},
        {"padding count 0", sealer.sealRawBlocks(blocksEndingIn(std::string(1, '\0'))),
            EccCipher::kBadPaddingText},
        {"padding count 17", sealer.sealRawBlocks(blocksEndingIn("\x11")), EccCipher::kBadPaddingText},
        {"plain text not UTF-8", sealer.seal("caf\xC3"), "invalid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = failureOf(cipher, c.text);
        ASSERT_TRUE(failure.has_value());
        EXPECT_THAT(*failure, HasSubstr(c.error));
    }
}

TEST(EccCipher, TextsForAnotherKeyFailOrYieldOtherText)
{
    const PayloadSealer other;
    const PayloadSealer mine;
    const EccCipher cipher(mine.privateKeyBase64());
    const std::string plain = R"({"domain":["https://a.example"]})";
    for (int i = 0; i < 20; ++i) {
        const std::string text = other.seal(plain);
        // Both outcomes are accepted. The wrong key yields unrelated bytes, and 16 of the 256
        // values of the last byte are valid counts, so a decrypt may get past the padding check.
        try {
            EXPECT_NE(cipher.decrypt(text), plain);
        } catch (const EccCipherError&) { }
    }
}

TEST(EccCipher, AnUnusableKeyFailsEveryCallWithoutShowingTheKey)
{
    const PayloadSealer sealer;
    const std::string payload = sealer.seal("{}");
    const std::string zeroScalar = base64Of(std::string(32, '\0'));
    // The group order of secp256k1 is below 2^256 - 1, so all-ones is no scalar of the curve.
    const std::string tooLargeScalar = base64Of(std::string(32, '\xFF'));
    const std::string shortKey = base64Of(std::string(31, '\x07'));
    for (const std::string& key :
        {std::string(), std::string("%%%%"), shortKey, zeroScalar, tooLargeScalar}) {
        SCOPED_TRACE(key);
        // Building the cipher with a bad key doesn't throw; the failure shows in hasKey() and in
        // each decrypt.
        const EccCipher cipher(key);
        EXPECT_FALSE(cipher.hasKey());
        const auto failure = failureOf(cipher, payload);
        ASSERT_TRUE(failure.has_value());
        EXPECT_THAT(*failure, HasSubstr("private key"));
        // Every string contains the empty one, so the check below could never pass for the empty
        // key.
        if (!key.empty()) {
            EXPECT_THAT(*failure, Not(HasSubstr(key)));
        }
    }
}

TEST(StrictDecoding, Base64FollowsTheStandardAlphabetAndPadding)
{
    EXPECT_EQ(decodeBase64Strict(""), "");
    EXPECT_EQ(decodeBase64Strict("Zm9vYg=="), "foob");
    EXPECT_EQ(decodeBase64Strict("Zm9vYmE="), "fooba");
    EXPECT_EQ(decodeBase64Strict("+/+/"), "\xFB\xFF\xBF");
    // In order: padding missing, a space inside, the URL alphabet, data after padding, too much
    // padding, unused bits set, a trailing newline. In "Zh==" the h is 33, or 100001, whose last
    // four bits belong to no byte and must be zero; "Zg==" is the valid form.
    for (const char* bad : {"Zm9vYg", "Zm9v Yg==", "-_-_", "Zg=v", "Z===", "Zh==", "Zm9vYg==\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeBase64Strict(bad), DecodingError);
    }
}

TEST(StrictDecoding, Utf8RejectsMalformedSequences)
{
    for (const char* good : {"", "plain", "新版本", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF{"})
        EXPECT_TRUE(isValidUtf8(good)) << good;
    // In order: a cut-off sequence, '/' in two and then three bytes where one is enough, the
    // surrogate U+D800, U+110000 just past the last code point, a byte UTF-8 never uses, and a
    // continuation byte without a lead.
    for (const char* bad :
        {"\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "a\x80"})
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
}

} // namespace
} // namespace quenzit
