/*
 * Checks how JsonReader turns members of a parsed JSON object into typed values, and which path a
 * JsonReadError carries when it cannot. The cases parse a small text, wrap it in a reader and
 * compare either the value read or, through errorPath, the place named by the failure. The rules
 * they pin are that absent and null members give the caller's default while a wrong kind throws,
 * and that integers keep all 64 bits. The later cases cover OrderedTextMap, whose entries keep
 * their order though equality ignores it, and writing an id back out as text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json_reader.h"
#include "enum/kernel_enums.h"

namespace quenzit {
namespace {

// Runs a read and answers the path of the JsonReadError it throws. Only that type is caught, so
// any other exception leaves the helper and fails the test that called it.
std::string errorPath(const std::function<void()>& read)
{
    try {
        read();
    } catch (const JsonReadError& error) {
        return error.path();
    }
    // A marker no expected path equals, so a read that wrongly succeeds fails the comparison
    // instead of passing unnoticed.
    return "<no error>";
}

TEST(JsonReader, IntegersFromAnyNumberTruncateTowardZero)
{
    struct Case {
        const char* json;
        std::optional<std::int64_t> expected; // nullopt: the read fails
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a read going through floating
    // point would give 9007199254740992. 9223372036854775808 is one past INT64_MAX and has to
    // fail, not wrap or clamp. Truncation drops the fraction: -3.7 gives -3, where rounding down
    // would give -4.
    const Case cases[] = {
        {R"({"n": 7890})", 7890},
        {R"({"n": 7890.9})", 7890},
        {R"({"n": -3.7})", -3},
        {R"({"n": 12.0})", 12},
        {R"({"n": 9007199254740993})", INT64_C(9007199254740993)},
        {R"({"n": -9223372036854775808})", INT64_MIN},
        {R"({"n": 9223372036854775807})", INT64_MAX},
        {R"({"n": 9223372036854775808})", std::nullopt},
        {R"({"n": 1e300})", std::nullopt},
        {R"({"n": "7890"})", std::nullopt},
        {R"({"n": true})", std::nullopt},
        {R"({"n": [1]})", std::nullopt},
    };
    for (const Case& c : cases) {
        const Json json = Json::parse(c.json);
        const JsonReader reader(json);
        if (c.expected) {
            EXPECT_EQ(reader.integer("n", 0), *c.expected) << c.json;
        } else {
            EXPECT_EQ(errorPath([&] { reader.integer("n", 0); }), "n") << c.json;
        }
    }
}

TEST(JsonReader, AbsentOrNullGivesTheDefaultOfEveryKind)
{
    // Both texts must behave alike: a member that is present but null counts as missing, even for
    // has(). Most defaults passed below differ from the type's zero value, so a reader that
    // ignored them would be caught. requiredText has no default to fall back on and throws.
    for (const char* text : {R"({})", R"({"k": null})"}) {
        const Json json = Json::parse(text);
        const JsonReader reader(json);
        EXPECT_TRUE(reader.boolean("k", true));
        EXPECT_EQ(reader.integer("k", 5), 5);
        EXPECT_EQ(reader.optionalInteger("k"), std::nullopt);
        EXPECT_EQ(reader.number("k", 1.5), 1.5);
        EXPECT_EQ(reader.text("k", "d"), "d");
        EXPECT_EQ(reader.optionalText("k"), std::nullopt);
        EXPECT_EQ(reader.textList("k", {"x"}), std::vector<std::string> {"x"});
        EXPECT_EQ(reader.textMap("k", {{"a", "b"}}), (OrderedTextMap {{"a", "b"}}));
        EXPECT_EQ(reader.enumByName("k", Mode::global), Mode::global);
        EXPECT_FALSE(reader.object("k").has_value());
        EXPECT_FALSE(reader.has("k"));
        EXPECT_EQ(errorPath([&] { reader.requiredText("k"); }), "k");
    }
}

TEST(JsonReader, WrongKindsNameTheirPath)
{
    const Json json = Json::parse(R"({
    "flag": "yes", "list": ["a", 2], "map": {"h": 1}, "inner": {"deep": {"x": []}},
    "mode": "Rule", "dns": "fakeIp", "num": "1", "notObject": 3
  })");
    // The name given here starts every path below; object() extends it by the member's name, and a
    // list element adds its zero-based index, so the number 2 in "list" is reported as
    // root.list[1].
    const JsonReader reader(json, "root");
    EXPECT_EQ(errorPath([&] { reader.boolean("flag", false); }), "root.flag");
    EXPECT_EQ(errorPath([&] { reader.textList("list", {}); }), "root.list[1]");
    EXPECT_EQ(errorPath([&] { reader.textMap("map", {}); }), "root.map.h");
    EXPECT_EQ(errorPath([&] { reader.object("inner")->object("deep")->text("x", ""); }), "root.inner.deep.x");
    // Names match by case: "Rule" is refused although Mode::rule exists. The default is not used
    // for text that is present but unknown.
    EXPECT_EQ(errorPath([&] { reader.enumByName("mode", Mode::rule); }), "root.mode");
    EXPECT_EQ(errorPath([&] { reader.enumByText("dns", DnsMode::normal); }), "root.dns");
    EXPECT_EQ(errorPath([&] { reader.number("num", 0); }), "root.num");
    EXPECT_EQ(errorPath([&] { reader.object("notObject"); }), "root.notObject");
    // The constructor itself refuses a top level that is not an object, before any member is read.
    EXPECT_EQ(errorPath([&] { JsonReader(Json::parse("[]")); }), "");
}

TEST(JsonReader, EnumsByNameOrByKernelText)
{
    const Json json = Json::parse(R"({"a": "fake-ip", "b": "fakeIp", "c": ""})");
    const JsonReader reader(json);
    // The same enumerator has two spellings: "fake-ip" for enumByText and "fakeIp" for enumByName.
    // Neither reader method stands in for the other, as the throw for "b" shows.
    EXPECT_EQ(reader.enumByText("a", DnsMode::normal), DnsMode::fakeIp);
    EXPECT_EQ(reader.enumByName("b", DnsMode::normal), DnsMode::fakeIp);
    EXPECT_THROW(reader.enumByText("b", DnsMode::normal), JsonReadError);
    // The default differs from the expected value, so the answer has to come from the member's
    // text.
    EXPECT_EQ(reader.enumByText("c", ExternalControllerStatus::open), ExternalControllerStatus::close);
    EXPECT_THROW(reader.requiredEnumByName<Mode>("missing"), JsonReadError);
}

TEST(JsonReader, ListsOfRecordsAndTextMapsKeepTheirOrder)
{
    const Json json = Json::parse(R"({"ids": [3, 1.9, -2], "hosts": {"z": "1", "a": "2"}})");
    const JsonReader reader(json);
    // The callback reads one element and gets that element's path for its errors. 1.9 becomes 1,
    // the same truncation as integer() applies.
    const auto ids = reader.list<std::int64_t>(
        "ids", [](const Json& v, const std::string& path) { return readJsonInteger(v, path); });
    EXPECT_EQ(ids, (std::vector<std::int64_t> {3, 1, -2}));

    const OrderedTextMap hosts = reader.textMap("hosts", {});
    ASSERT_EQ(hosts.size(), 2u);
    // "z" was written before "a"; a map sorted by key would put "a" first.
    EXPECT_EQ(hosts.entries().front().first, "z");
    EXPECT_EQ(textMapJson(hosts).dump(), R"({"z":"1","a":"2"})");
}

TEST(OrderedTextMap, EqualityIgnoresOrderButNotValues)
{
    const OrderedTextMap ab {{"a", "1"}, {"b", "2"}};
    EXPECT_EQ(ab, (OrderedTextMap {{"b", "2"}, {"a", "1"}}));
    EXPECT_NE(ab, (OrderedTextMap {{"a", "1"}, {"b", "3"}}));
    EXPECT_NE(ab, (OrderedTextMap {{"a", "1"}}));

    OrderedTextMap map = ab;
    map.set("a", "9");
    // Setting a key that exists replaces its value in place, so "a" stays at the front and is not
    // moved to the end.
    EXPECT_EQ(map.entries().front(), (OrderedTextMap::Entry {"a", "9"}));
    EXPECT_TRUE(map.erase("a"));
    EXPECT_FALSE(map.erase("a"));
    EXPECT_EQ(map, (OrderedTextMap {{"b", "2"}}));
}

TEST(JsonWriters, SixtyFourBitIdsRoundTripExactly)
{
    // 2^53 + 1 again, this time written out and parsed back: a writer or reader passing through a
    // double would change the last digit from 3 to 2.
    const std::int64_t id = INT64_C(9007199254740993);
    Json out = Json::object();
    out["id"] = id;
    const Json back = Json::parse(out.dump());
    EXPECT_EQ(out.dump(), R"({"id":9007199254740993})");
    EXPECT_EQ(JsonReader(back).integer("id", 0), id);
}

} // namespace
} // namespace quenzit
