#include "ssid_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace wifi_ssid {
namespace {

// The bytes back from the ISO-8859-1 form: every character below U+0100 is one byte.
std::string latin1Bytes(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else {
            const auto next = static_cast<unsigned char>(text[++i]);
            bytes += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
        }
    }
    return bytes;
}

TEST(SsidText, TellsValidUtf8FromEverythingElse)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true}, {"Home Wi-Fi", true}, {"咖啡館", true}, {"\xF0\x9F\x93\xB6 net", true}, // four bytes
        {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF, the last code point
        {"\x80", false}, // a lone continuation byte
        {"\xC0\xAF", false}, // overlong two bytes
        {"\xE0\x80\xAF", false}, // overlong three bytes
        {"\xF0\x80\x80\xAF", false}, // overlong four bytes
        {"\xED\xA0\x80", false}, // a surrogate
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xE2\x82", false}, // cut short
        {"ab\xE2\x82"
         "c",
            false}, // cut short by the next character
        {"\xFF", false}, {"Caf\xE9", false}, // ISO-8859-1 text
    };
    for (const auto& [bytes, valid] : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_EQ(isValidUtf8(bytes), valid);
        const std::string text = ssidText(bytes);
        EXPECT_TRUE(isValidUtf8(text));
        EXPECT_EQ(valid ? text : latin1Bytes(text), bytes) << "the bytes must be recoverable";
    }
}

TEST(SsidText, GivesDistinctSsidsDistinctTexts)
{
    std::set<std::string> texts;
    for (int byte = 0; byte < 256; ++byte)
        texts.insert(ssidText(std::string("net") + static_cast<char>(byte)));
    EXPECT_EQ(texts.size(), 256u);
    EXPECT_EQ(ssidText("\xFF\xFE"), "ÿþ");
}

} // namespace
} // namespace wifi_ssid
