// The stand-in kernel's YAML reader: profiles use merge keys and explicit tags, and what the
// reader makes of them is what the client trusts as the kernel's parse.
#include "common/json/json_reader.h"

#include "yaml_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenzit {
namespace {

// Parses YAML text with the YAML library and converts the tree to JSON through yamlToJson, the
// step these tests are about. They compare the outcome for merge keys, escaped characters, tags
// and quotes, and expect YamlShapeError where a merge has no mapping to take from. Every test goes
// through this one function, so a case is just a text and the value it should become.
Json kernelParse(const std::string& text)
{
    return kernel::yamlToJson(YAML::Load(text));
}

TEST(StandInYamlReader, MergeKeysExpandAsTheMergeTypeSays)
{
    struct Case {
        const char* name;
        const char* yaml;
        const char* json;
    };
    // A merge only fills in keys the mapping lacks. In the second case g keeps its own type
    // "fallback" and url "own", though one stands before the merge and one after it, and takes
    // just interval 300 from b. In the list case interval is 1 because a comes first, and lazy
    // comes from b. Quoting turns "<<" into an ordinary key, which stays in the output.
    const std::vector<Case> cases {
        {"one anchor", "base: &b {type: url-test, interval: 300}\ng: {name: G, <<: *b}",
            R"({"base": {"type": "url-test", "interval": 300}, "g": {"name": "G", "type": "url-test",
                "interval": 300}})"},
        {"own keys win, before or after the merge",
            "b: &b {type: select, interval: 300, url: u}\ng:\n  type: fallback\n  <<: *b\n  url: own",
            R"({"b": {"type": "select", "interval": 300, "url": "u"}, "g": {"type": "fallback",
                "interval": 300, "url": "own"}})"},
        {"a list merges in order, the earlier anchor winning",
            "a: &a {interval: 1, path: ./a.yaml}\nb: &b {interval: 2, lazy: true}\n"
            "p: {<<: [*a, *b]}",
            R"({"a": {"interval": 1, "path": "./a.yaml"}, "b": {"interval": 2, "lazy": true},
                "p": {"interval": 1, "path": "./a.yaml", "lazy": true}})"},
        {"an anchor that merges in turn", "a: &a {x: 1}\nb: &b {<<: *a, y: 2}\nc: {<<: *b, z: 3}",
            R"({"a": {"x": 1}, "b": {"x": 1, "y": 2}, "c": {"x": 1, "y": 2, "z": 3}})"},
        {"a block merge in a list item",
            "t: &t\n  type: http\n  interval: 86400\nproviders:\n  - name: one\n    <<: *t\n",
            R"({"t": {"type": "http", "interval": 86400}, "providers": [{"name": "one", "type": "http",
                "interval": 86400}]})"},
        {"a quoted key is an ordinary key", "\"<<\": {a: 1}\nb: {'<<': 2}",
            R"({"<<": {"a": 1}, "b": {"<<": 2}})"},
        {"an explicit merge tag merges", "a: &a {x: 1}\nb: {!!merge <<: *a}",
            R"({"a": {"x": 1}, "b": {"x": 1}})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kernelParse(c.yaml), Json::parse(c.json)) << c.name;
}

// A name a subscription writes with YAML's escapes for U+0085 and U+00A0 reaches the client as
// those characters, and the reply that carries it can be written as JSON.
TEST(StandInYamlReader, EscapedLineAndSpaceCharactersAreUtf8)
{
    struct Case {
        const char* name;
        const char* yaml;
        const char* text;
    };
    // The escapes stand for U+0085, U+00A0 and U+2028, whose UTF-8 forms are C2 85, C2 A0 and E2
    // 80 A8. Some expected texts are split in two because b is also a hex digit, and \xA0b would
    // be read as one escape. A null text marks the row where the escape is in the key.
    const std::vector<Case> cases {
        {"next line", R"(n: "x\N[APP] y")", "x\xC2\x85[APP] y"},
        {"no-break space", R"(n: "a\_b")",
            "a\xC2\xA0"
            "b"},
        {"in a key", R"("k\N": 1)", nullptr},
        {"written as UTF-8 already", "n: \"a\xC2\x85\xC2\xA0z\"", "a\xC2\x85\xC2\xA0z"},
        {"line separator", R"(n: "a\Lb")",
            "a\xE2\x80\xA8"
            "b"},
    };
    for (const Case& c : cases) {
        const Json parsed = kernelParse(c.yaml);
        // dump() throws on a string that is not valid UTF-8, so an escape turned into the lone
        // byte 85 would be caught here, before the text is compared.
        EXPECT_NO_THROW((void)parsed.dump()) << c.name;
        if (c.text)
            EXPECT_EQ(parsed.at("n").get<std::string>(), c.text) << c.name;
        else
            EXPECT_EQ(parsed.begin().key(), "k\xC2\x85") << c.name;
    }
}

TEST(StandInYamlReader, AMergeOfNoMappingIsRefused)
{
    // The texts merge a number, a list with one good mapping and one number, and an alias to a
    // list. A single bad entry is enough to refuse the whole merge.
    for (const char* text : {"a: {<<: 3}", "a: {<<: [{x: 1}, 2]}", "a: &a [1]\nb: {<<: *a}"})
        EXPECT_THROW(kernelParse(text), kernel::YamlShapeError) << text;
}

TEST(StandInYamlReader, TagsAndQuotesDecideTheKindOfAScalar)
{
    struct Case {
        const char* yaml;
        Json value;
    };
    // A plain 1234 is a number, but !!str, quotes or a lone "!" make it text. An empty value shows
    // the same split: "v:" alone is null, while "v: !!str" is an empty text. The expected value is
    // Json, so 1234 and "1234" do not compare equal.
    const std::vector<Case> cases {
        {"v: 1234", 1234},
        {"v: !!str 1234", "1234"},
        {"v: !!str true", "true"},
        {"v: !!str 1.5", "1.5"},
        {"v: !!str null", "null"},
        {"v: !!str", ""},
        {"v: \"1234\"", "1234"},
        {"v: ! 1234", "1234"},
        {"v: !!int 12", 12},
        {"v:", nullptr},
        {"v: ~", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kernelParse(c.yaml)["v"], c.value) << c.yaml;
}

} // namespace
} // namespace quenzit
