/*
 * Checks that a configuration body, in whichever form it arrives, becomes a typed configuration,
 * and that a bad one is refused. The AppConfig tests hand parsed JSON to the readers, while the
 * ConfigDecoderTest cases start one step earlier, from the raw text. Their fixture makes a fresh
 * key pair, gives its private half to the cipher and seals documents for the matching public
 * point, so no stored key is needed. Diagnostics go to a recording list, which tells a silent
 * success from a reported fallback.
 */
#include "accel/config/app_config.h"
#include "accel/config/config_decoder.h"
#include "accel/config/version_compare.h"
#include "accel/security/ecc_cipher.h"

#include "config_test_support.h"
#include "payload_sealer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace quenzit {
namespace {

using test::base64Of;
using test::PayloadSealer;
using test::RecordingLines;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(AppConfig, MissingAndNullKeysGiveDefaults)
{
    const AppConfig fromEmpty = AppConfig::fromJson(Json::object());
    EXPECT_EQ(fromEmpty, AppConfig {});
    // Pins the default itself: the comparison above would hold for whatever value both sides
    // share.
    EXPECT_EQ(fromEmpty.version.windows, "0.0.0");

    const AppConfig fromNulls = AppConfig::fromJson(Json::parse(
        R"({"domain":null,"version":null,"notes":null,"latencyReductionPct":null,"userAgents":null,"logo":null})"));
    EXPECT_EQ(fromNulls, AppConfig {});
}

TEST(AppConfig, ReadsEveryFieldAndKeepsOtherValuesAsText)
{
    const AppConfig config = AppConfig::fromJson(Json::parse(R"({
        "domain": ["https://a.example", 8080],
        "version": {"windows": "1.2.3", "macos": "9.9.9", "android": "8.8.8"},
        "minSupportedVersion": "1.0.0", "download": "https://d.example", "notes": "说明",
        "imgbbApiKey": "k", "website": "https://w.example", "invitationWebsite": "https://i.example",
        "customerServiceType": "crisp", "customerServiceToken": "t",
        "latencyReductionPct": 30, "minLatencyThresholdMs": 30.5,
        "crisp_id": "ignored", "logo": "ignored"
    })"));
    // The port was a JSON number; inside this list it turns into text instead of failing the
    // document.
    EXPECT_THAT(config.domain, ElementsAre("https://a.example", "8080"));
    EXPECT_EQ(config.version.windows, "1.2.3");
    EXPECT_EQ(config.minSupportedVersion, "1.0.0");
    EXPECT_EQ(config.download, "https://d.example");
    EXPECT_EQ(config.notes, "说明");
    EXPECT_EQ(config.imgbbApiKey, "k");
    EXPECT_EQ(config.website, "https://w.example");
    EXPECT_EQ(config.invitationWebsite, "https://i.example");
    EXPECT_EQ(config.customerServiceType, "crisp");
    EXPECT_EQ(config.customerServiceToken, "t");
    // These two members accept numbers and keep their shape as text: 30 gains no decimal part and
    // 30.5 keeps its own. A number in notes, by contrast, is an error, as the next test shows.
    EXPECT_EQ(config.latencyReductionPct, "30");
    EXPECT_EQ(config.minLatencyThresholdMs, "30.5");
}

TEST(AppConfig, AWrongKindOfValueInvalidatesTheDocument)
{
    // One bad member fails the whole document instead of falling back to a default as a null does.
    // That holds even for keys no test reads back, such as logo, crisp_id and version.macos.
    for (const char* text : {R"({"notes": 1})", R"({"download": {}})", R"({"website": ["x"]})",
             R"({"domain": "https://a"})", R"({"version": "1.0.0"})", R"({"version": {"windows": 1}})",
             R"({"version": {"macos": false}})", R"({"logo": 3})", R"({"crisp_id": []})", R"([1])"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(AppConfig::fromJson(Json::parse(text)), JsonReadError);
    }
}

TEST(AppConfig, UserAgentOptionsKeepOnlyCompleteObjects)
{
    const auto options = UserAgentOption::listFromJson(Json::parse(
        R"([{"label": "  A  ", "value": "x"}, {"label": "B"}, "plain", {"label": 7, "value": " v "}])"));
    // Labels and values are trimmed and the number 7 becomes "7". The object without a value and
    // the bare string are dropped without an error, and the order of the rest is kept.
    EXPECT_THAT(options, ElementsAre(UserAgentOption {"A", "x"}, UserAgentOption {"7", "v"}));
    EXPECT_TRUE(UserAgentOption::listFromJson(Json::parse(R"({"label": "A", "value": "x"})")).empty());
    // Unlike the members in the test above, a userAgents of the wrong kind gives an empty list and
    // the document stays valid.
    EXPECT_TRUE(AppConfig::fromJson(Json::parse(R"({"userAgents": "none"})")).userAgents.empty());
}

TEST(VersionCompare, ComparesTheFirstThreeNumericParts)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Parts compare as numbers, so 10 beats 9, and missing ones count as 0. So does a part that is
    // not purely digits: "1.3-beta.0" reads as 1.0.0 and ties. Just one lower-case v is dropped,
    // so "V1.0.0" reads as 0.0.0 and loses to 0.0.1, and "vv1" ties with 0.
    const Case cases[] = {
        {"1.2.0", "1.1.9", 1},
        {"1.2.0", "v1.2.0", 0},
        {"1.2", "1.2.0", 0},
        {"1.0.10", "1.0.9", 1},
        {"1.0.9", "1.0.10", -1},
        {"2", "1.99.99", 1},
        {"1.2.3.9", "1.2.3", 0},
        {"1.3-beta.0", "1.0.0", 0},
        {"V1.0.0", "0.0.1", -1},
        {"", "0.0.0", 0},
        {"vv1", "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compareVersions(c.a, c.b), c.expected);
    }
}

// The member order matters: the cipher is built from the sealer's key and the decoder from the
// cipher and the log, and members are initialised in the order they are declared.
class ConfigDecoderTest : public ::testing::Test {
protected:
    PayloadSealer sealer_;
    EccCipher cipher_ {sealer_.privateKeyBase64()};
    RecordingLines log_;
    ConfigDecoder decoder_ {cipher_, log_};
};

TEST_F(ConfigDecoderTest, AcceptsEveryFormOfTheDocument)
{
    const std::string document = R"({"domain":["https://a.example"]})";
    const std::string sealed = sealer_.seal(document);
    const Json expected = Json::parse(document);

    // The forms are plain JSON, its Base64, the sealed text, and Base64 of a wrapper whose
    // "encrypted" member holds the sealed text. The last must give the inner document, not the
    // wrapper.
    for (const std::string& text :
        {document, base64Of(document), sealed, base64Of(R"({"encrypted":")" + sealed + R"("})")}) {
        const ConfigDecoder::Document decoded = decoder_.decode(text);
        EXPECT_EQ(decoded.json, expected) << text;
        EXPECT_FALSE(decoded.unopenedWrapper.has_value()) << text;
    }
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ConfigDecoderTest, APlainDocumentIsNeverUnwrapped)
{
    // Sealed for the fixture's own key, so a failure to open it cannot be why the wrapper comes
    // back as it stands.
    const std::string text = R"({"encrypted":")" + sealer_.seal(R"({"notes":"inner"})") + R"("})";
    EXPECT_EQ(decoder_.decode(text).json, Json::parse(text));
}

TEST_F(ConfigDecoderTest, AWrapperThatCannotBeOpenedStandsForTheDocument)
{
    const PayloadSealer stranger;
    // In turn: text that is no payload, a number, a payload that opens but holds a list, and one
    // sealed for another key.
    for (const std::string& member : {std::string(R"("not-a-payload")"), std::string("42"),
             "\"" + sealer_.seal("[1,2]") + "\"", "\"" + stranger.seal(R"({"notes":"x"})") + "\""}) {
        SCOPED_TRACE(member);
        // The log is shared by all passes, and each must find exactly one line.
        log_.lines.clear();
        const std::string wrapper = R"({"domain":["https://own.example"],"encrypted":)" + member + "}";
        const ConfigDecoder::Document decoded = decoder_.decode(base64Of(wrapper));
        EXPECT_EQ(decoded.json, Json::parse(wrapper));
        ASSERT_TRUE(decoded.unopenedWrapper.has_value());
        EXPECT_FALSE(decoded.unopenedWrapper->empty());
        ASSERT_EQ(log_.lines.size(), 1u);
        EXPECT_THAT(log_.lines[0], HasSubstr("WARNING OSS: encrypted field decrypt failed error="));
    }
}

TEST_F(ConfigDecoderTest, RejectsBodiesThatHoldNoObject)
{
    // The brackets balance, so depth is the one thing wrong with this text.
    const std::string deep = R"({"domain":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"empty body", "", EccCipher::kTooShortText},
        {"broken plain JSON", R"({"domain": [)", "parse error"},
        {"Base64 of a list", base64Of("[1]"), EccCipher::kTooShortText},
        {"Base64 of broken JSON", base64Of("{nope"), "parse error"},
        {"enciphered list", sealer_.seal("[1]"), "not an object"},
        {"enciphered non-JSON", sealer_.seal("hello"), "parse error"},
        // Thousands of levels once overflowed the stack while the value was built or printed.
        {"deeply nested", deep, "nesting deeper than"},
        {"Base64 of deeply nested", base64Of(deep), "nesting deeper than"},
        {"enciphered deeply nested", sealer_.seal(deep), "nesting deeper than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            decoder_.decode(c.text);
            // Records a failure without throwing, so the handler below does not swallow it and the
            // remaining cases still run.
            ADD_FAILURE() << "decoded";
        } catch (const std::exception& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.error));
        }
    }
}

} // namespace
} // namespace quenzit
