/*
 * Pins down the binary form of values from three sides: what is encoded decodes to an equal value
 * of the same kind, selected values give exact bytes, and malformed bytes decode to no value. A
 * value is a type byte followed by its content, with a size in front of texts, byte arrays, lists
 * and maps. The exact bytes matter beyond the round trip, since an encoder and a decoder that
 * share a mistake would still agree with each other.
 */
#include "quenzit/channel/standard_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quenzit::channel {
namespace {

using Bytes = std::vector<uint8_t>;

std::optional<EncodableValue> decode(const Bytes& bytes)
{
    return StandardCodec::decode(bytes.data(), bytes.size());
}

// Wraps the number 7 in `depth` lists, so nested(2) is [[7]]. The lists are what count towards
// kMaxDepth: that many still decode, and one more is refused.
EncodableValue nested(int depth)
{
    EncodableValue value(int32_t {7});
    for (int i = 0; i < depth; ++i)
        value = EncodableValue(EncodableList {value});
    return value;
}

TEST(StandardCodec, RoundTripsEveryKindItCarries)
{
    // The rows sit on the edges. 9007199254740993 is 2^53 + 1, which a detour through double would
    // round; texts of 253, 254, 65535 and 65536 bytes lie on both sides of each change in the size
    // form. In the mixed list the double's type byte is at offset 8, so seven bytes of padding
    // carry its content from 9 to 16. In the map, int32 1 and int64 1 are two separate keys.
    const std::vector<std::pair<const char*, EncodableValue>> cases = {
        {"null", EncodableValue()},
        {"true", EncodableValue(true)},
        {"false", EncodableValue(false)},
        {"int32 zero", EncodableValue(int32_t {0})},
        {"int32 min", EncodableValue(std::numeric_limits<int32_t>::min())},
        {"int32 max", EncodableValue(std::numeric_limits<int32_t>::max())},
        {"int64 small stays 64-bit", EncodableValue(int64_t {5})},
        {"int64 min", EncodableValue(std::numeric_limits<int64_t>::min())},
        {"int64 max", EncodableValue(std::numeric_limits<int64_t>::max())},
        {"int64 not exact as double", EncodableValue(int64_t {9007199254740993})},
        {"snowflake-sized id", EncodableValue(int64_t {1734567890123456789})},
        {"double", EncodableValue(3.141592653589793)},
        {"double max", EncodableValue(std::numeric_limits<double>::max())},
        {"double denormal", EncodableValue(std::numeric_limits<double>::denorm_min())},
        {"double infinity", EncodableValue(-std::numeric_limits<double>::infinity())},
        {"empty text", EncodableValue("")},
        {"multi-byte text", EncodableValue("咖啡館 ☕ Wi-Fi")},
        {"text of 253 bytes", EncodableValue(std::string(253, 'a'))},
        {"text of 254 bytes", EncodableValue(std::string(254, 'b'))},
        {"text of 65535 bytes", EncodableValue(std::string(65535, 'c'))},
        {"text of 65536 bytes", EncodableValue(std::string(65536, 'd'))},
        {"text with a zero byte", EncodableValue(std::string("a\0b", 3))},
        {"empty bytes", EncodableValue(ByteArray {})},
        {"bytes", EncodableValue(ByteArray {0, 1, 127, 128, 254, 255})},
        {"list of mixed kinds with a misaligned double",
            EncodableValue(EncodableList {
                true, int32_t {1}, 0.5, "x", ByteArray {9}, EncodableList {}, EncodableMap {}})},
        {"map with keys of several kinds",
            EncodableValue(EncodableMap {{"port", int32_t {7890}}, {int32_t {1}, "int32 key"},
                {int64_t {1}, "int64 key is another key"}, {EncodableValue(), EncodableList {"a", "b"}},
                {"nested", EncodableMap {{"round", true}}}})},
        {"deep nesting within the limit", nested(StandardCodec::kMaxDepth)},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        const auto bytes = StandardCodec::encode(value);
        const auto decoded = decode(bytes);
        // Has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, value); // equality includes the kind: an int32 never comes back as int64
    }
}

TEST(StandardCodec, KeepsTheBitsOfSpecialDoubles)
{
    // Plain equality cannot judge these two: -0.0 compares equal to 0.0, and NaN compares unequal
    // to itself. Hence the separate checks of sign and NaN.
    for (const double value : {-0.0, std::numeric_limits<double>::quiet_NaN()}) {
        const auto decoded = decode(StandardCodec::encode(EncodableValue(value)));
        ASSERT_TRUE(decoded && decoded->holds<double>());
        const double back = decoded->get<double>();
        EXPECT_EQ(std::signbit(back), std::signbit(value));
        EXPECT_EQ(std::isnan(back), std::isnan(value));
    }
}

TEST(StandardCodec, WritesTheStandardWireForm)
{
    // Numbers are little-endian, so int32 -2 is FE FF FF FF. A double starts at a multiple of 8
    // counted from the start of the whole message: alone it has its type byte at 0 and seven bytes
    // of padding, but in the list its type byte is at 3 and only four bytes follow before offset
    // 8.
    const std::vector<std::tuple<const char*, EncodableValue, Bytes>> cases = {
        {"null", EncodableValue(), {0}},
        {"true", EncodableValue(true), {1}},
        {"false", EncodableValue(false), {2}},
        {"int32", EncodableValue(int32_t {-2}), {3, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"int64", EncodableValue(int64_t {0x0102030405060708}), {4, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"double is aligned to 8", EncodableValue(1.0),
            {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"text", EncodableValue("hi"), {7, 2, 'h', 'i'}},
        {"bytes", EncodableValue(ByteArray {1, 2}), {8, 2, 1, 2}},
        {"padding counts from the message start", EncodableValue(EncodableList {true, 0.5}),
            {12, 2, 1, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
        {"map", EncodableValue(EncodableMap {{"a", int32_t {1}}}), {13, 1, 7, 1, 'a', 3, 1, 0, 0, 0}},
    };
    for (const auto& [name, value, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(StandardCodec::encode(value), bytes);
    }

    // Sizes from 254 take three bytes, from 65536 five.
    const auto mid = StandardCodec::encode(EncodableValue(std::string(254, 'x')));
    // The first 254 marks a two-byte size, and the 254 and 0 after it are the size itself, low
    // byte first.
    EXPECT_EQ(Bytes(mid.begin(), mid.begin() + 4), (Bytes {7, 254, 254, 0}));
    const auto large = StandardCodec::encode(EncodableValue(std::string(65536, 'x')));
    // 255 marks a four-byte size, and 65536 is 0x00010000, hence 0, 0, 1, 0.
    EXPECT_EQ(Bytes(large.begin(), large.begin() + 6), (Bytes {7, 255, 0, 0, 1, 0}));
}

TEST(StandardCodec, RefusesMalformedInputWithoutReadingPastIt)
{
    Bytes deep;
    // Each pair opens a list of one item, and the null pushed afterwards is the innermost item. A
    // decoder that recursed without a limit could exhaust the stack on these 200001 bytes.
    for (int i = 0; i < 100000; ++i)
        deep.insert(deep.end(), {12, 1});
    deep.push_back(0);

    // Several rows claim more than they hold: a text of five bytes with one left, a byte array of
    // 4294967295 with none, a list of 200 items with one. The size must be compared with what
    // remains before it is used to read or reserve. {0, 0} is a whole null plus one byte too many,
    // and {13, 1, 0} has a null key but no value.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"unknown type", {99}},
        {"large integer as text is not carried", {5, 1, '1'}},
        {"truncated int32", {3, 1, 0}},
        {"truncated int64", {4, 1, 0, 0, 0}},
        {"double without its padding", {6, 0, 0}},
        {"text longer than the message", {7, 5, 'a'}},
        {"size of four gigabytes", {8, 255, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"truncated size", {7, 254, 1}},
        {"list count beyond the message", {12, 200, 0}},
        {"map without its last value", {13, 1, 0}},
        {"trailing byte", {0, 0}},
        {"nesting one level too deep", StandardCodec::encode(nested(StandardCodec::kMaxDepth + 1))},
        {"nesting a hundred thousand deep", deep},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(decode(bytes).has_value());
    }
}

} // namespace
} // namespace quenzit::channel
