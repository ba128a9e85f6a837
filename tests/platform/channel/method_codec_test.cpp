/*
 * Checks how calls and replies are laid out as bytes and read back. A call is two values in a row,
 * the method name as text and then the arguments; a reply starts with 0 and a value for success,
 * or with 1 and then code, message and details for an error, while an empty reply means not
 * implemented. The two directions fail differently: a malformed call decodes to no value, a
 * malformed reply reaches the result as an error.
 */
#include "quenzit/channel/method_codec.h"

#include "quenzit/channel/standard_codec.h"
#include "recording_result.h"

#include <gtest/gtest.h>

namespace quenzit::channel {
namespace {

using testing::Answer;
using testing::RecordingResult;
using Bytes = std::vector<uint8_t>;

Answer decodeEnvelope(const Bytes& bytes)
{
    Answer answer;
    RecordingResult result(answer);
    MethodCodec::decodeEnvelope(bytes.data(), bytes.size(), result);
    return answer;
}

TEST(MethodCodec, RoundTripsCalls)
{
    // An empty method name and arguments that are not a map are valid too; the codec leaves their
    // meaning to the handler.
    const std::vector<MethodCall> calls = {
        {"getSsid", EncodableValue()},
        {"StartProxy",
            EncodableMap {{"port", int32_t {7890}}, {"bypassDomain", EncodableList {"localhost", "*.lan"}}}},
        {"setWindowCornerPreference", EncodableMap {{"round", true}}},
        {"", EncodableValue(int64_t {-1})},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.method);
        const auto bytes = MethodCodec::encodeMethodCall(call);
        EXPECT_EQ(MethodCodec::decodeMethodCall(bytes.data(), bytes.size()), call);
    }
}

TEST(MethodCodec, RefusesMalformedCalls)
{
    // The added 0 would by itself be a complete null, so the decoder has to insist that nothing
    // follows the arguments.
    auto withTrailingByte = MethodCodec::encodeMethodCall({"getSsid", EncodableValue()});
    withTrailingByte.push_back(0);
    // The second row has the int32 1 where the name belongs, followed by null arguments. The third
    // has the name "a" and then ends.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"method name is not a text", {3, 1, 0, 0, 0, 0}},
        {"arguments missing", {7, 1, 'a'}},
        {"trailing byte", withTrailingByte},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(MethodCodec::decodeMethodCall(bytes.data(), bytes.size()).has_value());
    }
}

TEST(MethodCodec, DecodesEachKindOfEnvelope)
{
    const auto success
        = decodeEnvelope(MethodCodec::encodeSuccessEnvelope(EncodableValue(int64_t {1} << 40)));
    EXPECT_EQ(success.kind, Answer::Kind::Success);
    EXPECT_EQ(success.value, EncodableValue(int64_t {1} << 40));

    const auto error = decodeEnvelope(MethodCodec::encodeErrorEnvelope(
        "WLAN_ERROR", "Failed to open WLAN handle", EncodableValue(int32_t {1062})));
    EXPECT_EQ(error.kind, Answer::Kind::Error);
    EXPECT_EQ(error.code, "WLAN_ERROR");
    EXPECT_EQ(error.message, "Failed to open WLAN handle");
    EXPECT_EQ(error.details, EncodableValue(int32_t {1062}));

    // An empty message travels as null.
    const auto bare = MethodCodec::encodeErrorEnvelope("E", "", EncodableValue());
    // Reads as error (1), text of length 1 holding E (7, 1, 'E'), null for the message and null
    // for the details.
    EXPECT_EQ(bare, (Bytes {1, 7, 1, 'E', 0, 0}));
    EXPECT_EQ(decodeEnvelope(bare).message, "");

    EXPECT_EQ(decodeEnvelope({}).kind, Answer::Kind::NotImplemented);
}

TEST(MethodCodec, TurnsMalformedRepliesIntoOneDecodeError)
{
    auto withTrailingByte = MethodCodec::encodeSuccessEnvelope(EncodableValue());
    withTrailingByte.push_back(0);
    // In the two rows about kinds, the stray 1 is the value true, standing first where the code
    // belongs and then where the message belongs.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"success without a value", {0}},
        {"unknown envelope kind", {2, 0}},
        {"error without details", {1, 7, 1, 'E', 0}},
        {"error code is not a text", {1, 1, 0, 0}},
        {"error message is neither text nor null", {1, 7, 1, 'E', 1, 0}},
        {"trailing byte", withTrailingByte},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const auto answer = decodeEnvelope(bytes);
        EXPECT_EQ(answer.kind, Answer::Kind::Error);
        EXPECT_EQ(answer.code, MethodCodec::kDecodeErrorCode);
        // The trailing-byte row begins with a complete success, so the decoder must reach the end
        // of the reply before it reports anything; otherwise the result would hear a success and
        // then an error.
        EXPECT_EQ(answer.count, 1);
    }
}

} // namespace
} // namespace quenzit::channel
