// The YAML writer: its exact style, and that everything it writes reads back (with the same
// library the stand-in kernel reads configurations with) as the value it was given.
#include "common/text/yaml.h"

#include "common/text/text_parts.h"

#include "await_task.h"
#include "yaml_json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace quenzit {
namespace {

Json readBack(const std::string& text)
{
    return kernel::yamlToJson(YAML::Load(text));
}

TEST(YamlWriter, WritesEveryKindOfValueInBlockStyleAndReadsBack)
{
    const Json value = Json::parse(R"({
        "name": "a \"quoted\" \\ text",
        "empty": "",
        "block": "line one\nline two\n",
        "strip": "line one\n\nline three",
        "port": 7890,
        "negative": -3,
        "big": 9007199254740993,
        "ratio": 1.5,
        "enabled": false,
        "on": true,
        "nothing": null,
        "map": {"inner": {"deep": 1}, "list": [1, "x"]},
        "emptyMap": {},
        "emptyList": [],
        "list": [{"a": 1, "b": []}, ["x", "y"], "t\nu", [], {}, null],
        "*.lan": "10.0.0.1",
        "+.example.com": "10.0.0.2",
        "indented": "  first\nsecond",
        "breaks": "end\n\n",
        "crlf": "a\r\nb",
        "control": "bell\u0007 tab\t"
    })");

    const std::string expected = R"(name: "a \"quoted\" \\ text"
empty: ""
block: |
  line one
  line two
strip: |-
  line one

  line three
port: 7890
negative: -3
big: 9007199254740993
ratio: 1.5
enabled: false
"on": true
nothing: null
map:
  inner:
    deep: 1
  list:
    - 1
    - "x"
emptyMap: {}
emptyList: []
list:
  - a: 1
    b: []
  - - "x"
    - "y"
  - |-
    t
    u
  - []
  - {}
  - null
"*.lan": "10.0.0.1"
+.example.com: "10.0.0.2"
indented: "  first\nsecond"
breaks: "end\n\n"
crlf: "a\r\nb"
control: "bell\x07 tab\t"
)";
    const std::string text = yaml().encode(value);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(readBack(text), value);
}

TEST(YamlWriter, EncodesOnAWorkerToTheSameText)
{
    const Json value = {{"list", {1, "two", Json::object()}}, {"text", "a\nb"}};
    EXPECT_EQ(testkit::awaitTask(encodeYamlTask(value)), yaml().encode(value));
}

TEST(YamlWriter, WritesScalarsAndEmptyContainersAtTheTop)
{
    EXPECT_EQ(yaml().encode(Json::object()), "{}\n");
    EXPECT_EQ(yaml().encode(Json::array()), "[]\n");
    EXPECT_EQ(yaml().encode(nullptr), "null\n");
    EXPECT_EQ(yaml().encode(42), "42\n");
    // A literal at column 0 could hold a line that ends the document.
    EXPECT_EQ(yaml().encode("---\nx"), "\"---\\nx\"\n");
}

// A key must never add, drop or rename an entry: plain only where the plain form reads back as
// the same text.
TEST(YamlWriter, QuotesKeysThatWouldNotReadBackAsTheSameText)
{
    struct Case {
        std::string key;
        bool plain;
    };
    const std::vector<Case> cases {
        {"key", true},
        {"localhost", true},
        {"10.0.0.1", true},
        {"+.internal.example.com", true},
        {"a#b", true},
        {"a:b", true},
        {"über", true},
        {"geosite:cn", true},
        {"*.lan", false},
        {"&anchor", false},
        {"!tag", false},
        {"-dash", false},
        {"?query", false},
        {"#hash", false},
        {"[list", false},
        {"{map", false},
        {"|bar", false},
        {">fold", false},
        {"%percent", false},
        {"@at", false},
        {"'single", false},
        {"\"double", false},
        {"`tick", false},
        {"a: b", false},
        {"a #b", false},
        {"colon:", false},
        {" lead", false},
        {"trail ", false},
        {"line\nbreak", false},
        {"ret\rurn", false},
        {"ctl\x01", false},
        {"tab\there", false},
        {"sep\xE2\x80\xA8", false},
        {"", false},
        {"~", false},
        {"null", false},
        {"NULL", false},
        {"true", false},
        {"False", false},
        {"yes", false},
        {"off", false},
        {"y", false},
        {"123", false},
        {"1.5", false},
        {"1e3", false},
        {"0x1F", false},
        {"0o17", false},
        {"1_000", false},
        {"1:20", false},
        {".inf", false},
        {".NaN", false},
        {"2001-12-14", false},
        {"<<", false},
        {"No", false},
        {"NO", false},
        {"Off", false},
        {"FALSE", false},
        {"Y", false},
        {"n", false},
        {"=", false},
        {"nO", true},
        {"yES", true},
        {"nuLL", true},
        {"falsE", true},
        {"nulls", true},
        {"node-1_a", true},
        {"proxy-groups", true},
        {"...end", false},
        {"x: y\nz", false},
        {std::string(300, 'k'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Yaml::isPlainKey(c.key), c.plain);
        Json value = Json::object();
        value[c.key] = "value";
        value["next"] = Json {{c.key, 1}};
        const std::string text = yaml().encode(value);
        if (c.plain)
            EXPECT_EQ(text.substr(0, c.key.size() + 1), c.key + ":");
        else
            EXPECT_TRUE(text.starts_with("\"") || text.starts_with("? \"")) << text;
        EXPECT_EQ(readBack(text), value) << text;
    }
}

// Each key is written in its own form however often the mappings of a list repeat keys at the same
// place: a different key where the mapping before had a plain one, the same key one level down,
// and keys sixteen places apart.
TEST(YamlWriter, KeysRepeatedAcrossAListKeepTheirOwnForm)
{
    const std::vector<std::string> first {"name", "yes", "name", "", "1", "name", "No", "node-1", "name"};
    const std::vector<std::string> last {"on", "port", "Off", "type", "~", "port", "server", "null", "port"};
    const auto written
        = [](const std::string& key) { return Yaml::isPlainKey(key) ? key : "\"" + key + "\""; };
    Json list = Json::array();
    std::string expected;
    for (std::size_t i = 0; i < first.size(); ++i) {
        Json item = Json::object();
        item[first[i]] = Json {{last[i], "v"}};
        expected += "- " + written(first[i]) + ":\n    " + written(last[i]) + ": \"v\"\n";
        for (int k = 1; k < 16; ++k) {
            item["k" + std::to_string(k)] = k;
            expected += "  k" + std::to_string(k) + ": " + std::to_string(k) + "\n";
        }
        item[last[i]] = 16;
        expected += "  " + written(last[i]) + ": 16\n";
        list.push_back(item);
    }
    const std::string text = yaml().encode(list);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(readBack(text), list);
}

// Texts come back byte for byte; a literal is used only where it carries the text exactly.
TEST(YamlWriter, TextsReadBackExactly)
{
    struct Case {
        std::string text;
        bool literal;
    };
    const std::vector<Case> cases {
        {"one\ntwo", true},
        {"one\ntwo\n", true},
        {"\nleading empty line", true},
        {"inner\n\nempty", true},
        {"# not a comment\n- not a list\nkey: not a key\n", true},
        {"trailing blank \nx", true},
        {"x\n  indented later", true},
        {"blank line\n   \ninside", true},
        {"tab line\n\t\ninside", true},
        {"unicode \xC3\xA9\n\xE4\xB8\xAD", true},
        {"\n", false},
        {"a\n\n", false},
        {" first line indented\nx", false},
        {"\tfirst line tabbed\nx", false},
        {"\n  first content indented", false},
        {"x\n   ", false},
        {"a\r\nb", false},
        {"nul\x01\nx", false},
        {"next line\xC2\x85\nx", false},
        {"bom\xEF\xBB\xBF\nx", false},
        {"\"quotes\" and \\ backslash", false},
        {"single line", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text.find('\n') != std::string::npos && Yaml::fitsBlockLiteral(c.text), c.literal);
        const Json value {{"v", c.text}, {"list", {c.text, Json {{"nested", c.text}}}}, {"after", "x"}};
        const std::string text = yaml().encode(value);
        EXPECT_EQ(text.starts_with("v: |"), c.literal) << text;
        EXPECT_EQ(readBack(text), value) << text;
    }
}

// Whether every character of the UTF-8 text is in YAML 1.2's printable set (tab, line feed,
// carriage return, U+0020-U+007E, U+0085, U+00A0-U+D7FF, U+E000-U+FFFD, U+10000 and up): a
// conforming reader refuses a whole file holding any other raw.
bool allPrintable(const std::string& text, std::string& offender)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        unsigned codepoint = length == 1 ? c : c & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        const bool printable = codepoint == 0x09 || codepoint == 0x0A || codepoint == 0x0D
            || (codepoint >= 0x20 && codepoint <= 0x7E) || codepoint == 0x85
            || (codepoint >= 0xA0 && codepoint <= 0xD7FF) || (codepoint >= 0xE000 && codepoint <= 0xFFFD)
            || codepoint >= 0x10000;
        if (!printable) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", codepoint);
            offender = hex;
            return false;
        }
        i += length;
    }
    return true;
}

// Characters outside the printable set are escaped wherever they stand, in keys (never plain)
// and in texts (never in a literal); the printable ones around them stay raw.
TEST(YamlWriter, WritesNoCharacterOutsideTheYamlPrintableSetRaw)
{
    struct Case {
        const char* name;
        std::string character;
        bool printable;
    };
    const std::vector<Case> cases {
        {"U+0080, first C1 control", "\xC2\x80", false},
        {"U+0081", "\xC2\x81", false},
        {"U+009B, CSI", "\xC2\x9B", false},
        {"U+009F, last C1 control", "\xC2\x9F", false},
        {"U+FFFE", "\xEF\xBF\xBE", false},
        {"U+FFFF", "\xEF\xBF\xBF", false},
        {"U+0085, next line: printable but a line break to some readers", "\xC2\x85", true},
        {"U+00A0, no-break space", "\xC2\xA0", true},
        {"U+E000, private use", "\xEE\x80\x80", true},
        {"U+FFFD, replacement character", "\xEF\xBF\xBD", true},
        {"U+10000", "\xF0\x90\x80\x80", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = "key" + c.character;
        const Json value
            = {{key, "in a text " + c.character + " end"}, {"lines", "one" + c.character + "\ntwo\n"},
                {"list", {c.character, Json {{c.character, c.character}}}}};
        const std::string text = yaml().encode(value);
        std::string offender;
        EXPECT_TRUE(allPrintable(text, offender)) << offender << " raw in:\n" << text;
        if (!c.printable) {
            EXPECT_FALSE(Yaml::isPlainKey(key));
            EXPECT_FALSE(Yaml::fitsBlockLiteral("one" + c.character + "\ntwo\n"));
        }
        EXPECT_EQ(readBack(text), value) << text;
    }
}

// A float with an exponent has a fraction too: YAML 1.1 takes a float only with a dot and a signed
// exponent, so "1e+300" would be text to its readers where "1.0e+300" is a number to every reader.
TEST(YamlWriter, FloatsReadAsNumbersUnderYaml11And12)
{
    const std::regex yaml11Float(R"([-+]?([0-9][0-9_]*)?\.[0-9.]*([eE][-+][0-9]+)?)");
    const std::regex yaml12Float(R"([-+]?(\.[0-9]+|[0-9]+(\.[0-9]*)?)([eE][-+]?[0-9]+)?)");
    const struct {
        double number;
        const char* written;
    } cases[] = {
        {1e300, "1.0e+300"},
        {1.5e300, "1.5e+300"},
        {-1e21, "-1.0e+21"},
        {1e-5, "1.0e-05"},
        {5e-324, "5.0e-324"},
        {0.5, "0.5"},
        {100.0, "100.0"},
        {-0.25, "-0.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string text = yaml().encode(Json {{"v", c.number}});
        EXPECT_EQ(text, std::string("v: ") + c.written + "\n");
        EXPECT_TRUE(std::regex_match(c.written, yaml11Float));
        EXPECT_TRUE(std::regex_match(c.written, yaml12Float));
        const Json back = readBack(text);
        ASSERT_TRUE(back["v"].is_number_float()) << back.dump();
        EXPECT_EQ(back["v"].get<double>(), c.number);
    }
}

// Each byte that needs an escape is escaped wherever it stands in a long text: texts are scanned
// eight bytes at a time, so a byte at every place in such a group is tried.
TEST(YamlWriter, EscapesEveryByteThatNeedsItAtEveryPlace)
{
    struct Case {
        std::string bytes;
        std::string written;
    };
    const std::vector<Case> cases {
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\x01", "\\x01"},
        {"\x1F", "\\x1F"},
        {"\t", "\\t"},
        {"\x7F", "\\x7F"},
        {"\xC2\x85", "\\u0085"},
        {"\xE2\x80\xA8", "\\u2028"},
        {"\xEF\xBB\xBF", "\\uFEFF"},
        {" ", " "},
        {"~", "~"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xE2\x80\xA6", "\xE2\x80\xA6"},
    };
    for (const auto& c : cases) {
        for (std::size_t at = 0; at <= 17; ++at) {
            const std::string before(at, 'a');
            const std::string after(20 - at, 'b');
            const std::string text = before + c.bytes + after;
            SCOPED_TRACE(testing::PrintToString(text));
            std::string out;
            Yaml::appendQuoted(out, text);
            EXPECT_EQ(out, "\"" + before + c.written + after + "\"");
            const Json value {{"v", text}};
            EXPECT_EQ(readBack(yaml().encode(value)), value);
        }
    }
}

// The parts handed on while the text is written join to the text returned, across the buffers
// the text outgrew (kept for the parts, not freed) and a scalar longer than a part.
TEST(YamlWriter, HandsOnItsPartsInOrderAndKeepsTheBuffersTheyPointInto)
{
    struct Recorder final : TextParts {
        std::vector<std::string_view> parts;
        std::vector<std::string> kept;
        void part(std::string_view text) override { parts.push_back(text); }
        void keep(std::string&& outgrown) noexcept override { kept.push_back(std::move(outgrown)); }
        std::string joined() const
        {
            std::string out;
            for (const std::string_view part : parts)
                out += part;
            return out;
        }
    };
    Json proxies = Json::array();
    for (int i = 0; i < 20000; ++i)
        proxies.push_back({{"name", "node " + std::to_string(i)}, {"port", i}});
    const Json value {{"proxies", proxies}, {"long", std::string(300 * 1024, 'x')}, {"after", "end"}};

    Recorder recorder;
    const std::string text = yaml().encode(value, &recorder);
    EXPECT_GT(recorder.parts.size(), 3u);
    EXPECT_GT(recorder.kept.size(), 3u);
    EXPECT_EQ(recorder.joined(), text);
    EXPECT_EQ(text, yaml().encode(value));
    EXPECT_TRUE(text.ends_with("\"\nafter: \"end\"\n"));

    // A small text is one part, in the text returned.
    Recorder small;
    const std::string number = yaml().encode(42, &small);
    EXPECT_EQ(number, "42\n");
    ASSERT_EQ(small.parts.size(), 1u);
    EXPECT_EQ(small.parts[0].data(), number.data());
}

} // namespace
} // namespace quenzit
