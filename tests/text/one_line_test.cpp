// The one escaping of every line the client and the script evaluator write.
#include "quenzit/text/one_line.h"

#include <gtest/gtest.h>

#include <string>

namespace quenzit {
namespace {

// The code point as UTF-8.
std::string encoded(char32_t code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// What may not stand in a written line: a C0 control or DEL, a C1 control, U+2028 or U+2029.
bool endsOrSteers(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

// Whether the line is well-formed UTF-8 without anything that ends a line or steers a terminal.
bool clean(const std::string& line)
{
    if (decodeUtf8Lossy(line) != line)
        return false;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const auto c = static_cast<unsigned char>(line[at]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c == 0xC2 && at + 1 < line.size() && static_cast<unsigned char>(line[at + 1]) <= 0x9F)
            return false;
    }
    return line.find("\xE2\x80\xA8") == std::string::npos && line.find("\xE2\x80\xA9") == std::string::npos;
}

TEST(OneLine, EscapesEachKindOfControlAndMendsWhatIsNotUtf8)
{
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string text;
        std::string line;
    } cases[] = {
        {"plain text and other scripts stay", "Seed HK é€😀 节点", "Seed HK é€😀 节点"},
        {"a thrown text that reads as the client's lines", "boom\n[APP] message: forged\n[APP] exit",
            "boom\\n[APP] message: forged\\n[APP] exit"},
        {"line feed, carriage return and tab", "a\nb\rc\td", "a\\nb\\rc\\td"},
        {"NUL and the other C0 controls", std::string("a\0b\x01\x0B\x0C\x1F", 7),
            "a\\x00b\\x01\\x0b\\x0c\\x1f"},
        {"a terminal's erase-line and return", "x\x1B[2K\r[APP] start-up done",
            "x\\x1b[2K\\r[APP] start-up done"},
        {"DEL", "a\x7F", "a\\x7f"},
        {"the C1 controls, NEL among them", "\xC2\x80|\xC2\x85|\xC2\x9B|\xC2\x9F",
            "\\u0080|\\u0085|\\u009b|\\u009f"},
        {"what lies next to them stays", "\xC2\xA0\xC3\x85\xE2\x80\xA7\xE2\x80\xAA",
            "\xC2\xA0\xC3\x85\xE2\x80\xA7\xE2\x80\xAA"},
        {"the line and paragraph separators",
            "a\xE2\x80\xA8"
            "b\xE2\x80\xA9",
            "a\\u2028b\\u2029"},
        {"a backslash stays: paths and patterns read as written", "C:\\Users\\a\\n ^.*\\.test$",
            "C:\\Users\\a\\n ^.*\\.test$"},
        {"a lone C1 byte is no NEL",
            "a\x85"
            "b",
            "a" + r + "b"},
        {"an overlong line feed is no line feed",
            "a\xC0\x8A"
            "b",
            "a" + r + r + "b"},
        {"a sequence cut at the end", "a\xE2\x80", "a" + r},
        {"a lead byte before a line feed", "a\xC2\n", "a" + r + "\\n"},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"nothing", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = oneLine(c.text);
        EXPECT_EQ(line, c.line);
        EXPECT_TRUE(clean(line));
        EXPECT_EQ(oneLine(line), line) << "escaped twice reads the same";
    }
}

// Every code point: the ones that end a line or steer a terminal are escaped, every other one
// stays as it is.
TEST(OneLine, EveryCodePointIsKeptOrEscaped)
{
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        const std::string text = "a" + encoded(code) + "z";
        const std::string line = oneLine(text);
        if (endsOrSteers(code)) {
            ASSERT_TRUE(clean(line)) << std::hex << unsigned(code);
            ASSERT_EQ(line.front(), 'a');
            ASSERT_EQ(line.substr(1, 1), "\\") << std::hex << unsigned(code);
        } else {
            ASSERT_EQ(line, text) << std::hex << unsigned(code);
        }
    }
}

// The evaluator writes after its mark, and mends halves of surrogate pairs as one replacement.
TEST(OneLine, AppendsAfterWhatTheLineHolds)
{
    std::string line = "[script] ";
    appendOneLine(line, "a\n\xED\xA0\x80", EncodedSurrogate::whole);
    EXPECT_EQ(line, "[script] a\\n\xEF\xBF\xBD");
}

} // namespace
} // namespace quenzit
