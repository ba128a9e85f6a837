// The lossy UTF-8 reader the helper, the evaluator and the client's log mend text with.
#include "quenzit/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace quenzit {
namespace {

TEST(LossyUtf8, ReplacesEachMaximalIllFormedSubpart)
{
    const std::string r = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"\x80", r},
        {"\xC0\xAF", r + r}, // overlong lead
        {"\xE2\x82", r}, // truncated three-byte sequence
        {"\xE2\x82x", r + "x"},
        {"\xED\xA0\x80", r + r + r}, // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r}, // above U+10FFFF
        {"\xF0\x9F\x98", r},
        {"a\xFF"
         "b",
            "a" + r + "b"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(decodeUtf8Lossy(in), out);
}

// A JavaScript engine writes half a surrogate pair as the three bytes of its code point: one
// replacement for the whole, where a plain reader gives one for each byte.
TEST(LossyUtf8, AnEncodedSurrogateIsOneReplacementWhenAskedFor)
{
    const std::string r = "\xEF\xBF\xBD";
    EXPECT_EQ(decodeUtf8Lossy("a\xED\xA0\x80z", EncodedSurrogate::whole), "a" + r + "z");
    EXPECT_EQ(decodeUtf8Lossy("a\xED\xBF\xBFz", EncodedSurrogate::whole), "a" + r + "z");
    EXPECT_EQ(decodeUtf8Lossy("a\xED\xA0z", EncodedSurrogate::whole), "a" + r + r + "z");
    EXPECT_EQ(decodeUtf8Lossy("\xED\x9F\xBF", EncodedSurrogate::whole), "\xED\x9F\xBF"); // U+D7FF
}

} // namespace
} // namespace quenzit
