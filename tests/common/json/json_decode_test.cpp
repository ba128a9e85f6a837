#include "common/json/json_decode.h"
#include "common/json/json_edit.h"
#include "common/system/heap_release.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using quenzit::Json;
using quenzit::JsonDecodeError;

namespace {

// A JSON list of `count` objects, padded past the worker threshold when count is large.
std::string listText(int count)
{
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ",";
        text += R"({"id":)" + std::to_string(9007199254740993LL + i) + R"(,"name":"proxy-)"
            + std::to_string(i) + "\"}";
    }
    return text + "]";
}

} // namespace

TEST(CommonToJson, SmallTextsDecodeAtOnceLargeOnesOnAWorker)
{
    const auto small = listText(3);
    auto smallTask = quenzit::commonToJSON(small);
    EXPECT_TRUE(smallTask.isReady()); // no suspension below the threshold

    const auto large = listText(2000);
    ASSERT_GE(large.size(), quenzit::kLargeJsonLength);
    auto largeTask = quenzit::commonToJSON(large);
    EXPECT_FALSE(largeTask.isReady()); // handed to a worker, resumed later on this thread
    const Json value = QCoro::waitFor(largeTask);
    ASSERT_EQ(value.size(), 2000u);
    EXPECT_EQ(value[1999]["id"].get<std::int64_t>(), 9007199254740993LL + 1999); // exact 64-bit
    EXPECT_EQ(QCoro::waitFor(smallTask)[2]["name"], "proxy-2");
}

TEST(CommonToJson, ErrorsArriveOnTheCallerAsDecodeErrors)
{
    for (const auto& text : {std::string("{broken"), listText(2000) + "x"}) {
        auto task = [](std::string text) -> QCoro::Task<std::string> {
            try {
                co_await quenzit::commonToJSON(std::move(text));
            } catch (const JsonDecodeError& error) {
                co_return std::string(error.what());
            }
            co_return "<no error>";
        }(text);
        EXPECT_NE(QCoro::waitFor(task).find("parse error"), std::string::npos) << text.size();
    }
}

TEST(CommonToJson, CountsUtf16UnitsForTheThreshold)
{
    EXPECT_TRUE(quenzit::isAtLeastUtf16Length(std::string(10, 'a'), 10));
    EXPECT_FALSE(quenzit::isAtLeastUtf16Length(std::string(9, 'a'), 10));
    EXPECT_FALSE(quenzit::isAtLeastUtf16Length("中中中中", 5)); // 12 bytes, 4 units
    EXPECT_TRUE(
        quenzit::isAtLeastUtf16Length("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 6)); // 3 pairs
}

TEST(CommonToJson, GivesTheKindAskedForOrAReadErrorNamingThePath)
{
    using quenzit::commonToJSON;
    using quenzit::JsonReadError;
    const auto large = listText(2000); // decoded on a worker, read on the caller
    EXPECT_EQ(QCoro::waitFor(commonToJSON<Json::array_t>(large)).size(), 2000u);
    EXPECT_EQ(QCoro::waitFor(commonToJSON<Json::object_t>(R"({"a":1})")).at("a"), 1);
    EXPECT_EQ(QCoro::waitFor(commonToJSON<std::int64_t>("9007199254740993")), 9007199254740993LL);
    EXPECT_EQ(QCoro::waitFor(commonToJSON<std::string>(R"("text")")), "text");
    EXPECT_EQ(QCoro::waitFor(commonToJSON(R"([1,"a"])")), Json::parse(R"([1,"a"])"));

    auto wrongKind = [](auto task) -> QCoro::Task<std::string> {
        try {
            co_await std::move(task);
        } catch (const JsonReadError& error) {
            co_return std::string(error.what());
        }
        co_return "<no error>";
    };
    EXPECT_EQ(QCoro::waitFor(wrongKind(commonToJSON<Json::array_t>(R"({"a":1})", "providers"))),
        "providers: expected a list, found object");
    EXPECT_EQ(QCoro::waitFor(wrongKind(commonToJSON<Json::object_t>(large, "message"))),
        "message: expected an object, found list");
    EXPECT_EQ(QCoro::waitFor(wrongKind(commonToJSON<bool>("1"))), "(root): expected a Boolean, found number");
}

TEST(DecodeJson, RefusesDeepNestingBeforeBuildingAndReportsEveryFailureAsADecodeError)
{
    const auto nested = [](std::size_t depth, char open, char close, const std::string& inner) {
        return std::string(depth, open) + inner + std::string(depth, close);
    };
    // At the limit it decodes; a few thousand levels once overflowed the stack.
    EXPECT_NO_THROW(quenzit::decodeJson(nested(quenzit::kMaxJsonDepth, '[', ']', "1")));
    const std::string objects = [] {
        std::string text;
        for (int i = 0; i < 5000; ++i)
            text += R"({"a":)";
        return text + "1" + std::string(5000, '}');
    }();
    const std::string cases[] = {
        nested(quenzit::kMaxJsonDepth + 1, '[', ']', "1"),
        nested(5000, '[', ']', ""),
        objects,
        nested(20000, '[', ']', "") + "x", // broken as well as deep
        "1e400", // no double holds it
        R"({"windowProps":{"width":-1e400}})",
        "{broken",
    };
    for (const auto& text : cases)
        EXPECT_THROW(quenzit::decodeJson(text), JsonDecodeError) << text.substr(0, 40);

    // Brackets inside strings are text, not nesting.
    const Json inString = quenzit::decodeJson("[\"" + std::string(5000, '[') + "\\\"{\"]");
    EXPECT_EQ(inString[0].get<std::string>().size(), 5002u);

    // The worker path gives the same errors.
    auto task = [](std::string text) -> QCoro::Task<bool> {
        try {
            co_await quenzit::commonToJSON(std::move(text));
        } catch (const JsonDecodeError&) {
            co_return true;
        }
        co_return false;
    }(nested(40000, '[', ']', ""));
    EXPECT_TRUE(QCoro::waitFor(task));
}

// The decoder builds its values itself (the library's builder copies an object's members at each
// growth); what it builds is what the library builds, member order and repeated keys included,
// and what it refuses it refuses with the library's words.
TEST(DecodeJson, BuildsWhatTheLibraryBuilds)
{
    const auto manyMembers = [](int count, bool repeat) {
        std::string text = "{";
        for (int i = 0; i < count; ++i)
            text += (i ? "," : "") + ("\"k" + std::to_string(count - i) + "\":" + std::to_string(i));
        if (repeat)
            text += R"(,"k5":"again","k40":[1,{"x":null}])";
        return text + "}";
    };
    const std::string texts[] = {
        "null",
        "true",
        "-0",
        "18446744073709551615",
        "-9223372036854775808",
        "9223372036854775808",
        "1.5e300",
        R"("é€😀\u00e9\ud83d\ude00\n\"")",
        "[]",
        "{}",
        R"({"b":1,"a":{"d":[1,2,{"e":[]}],"c":"x"},"b":2})",
        R"([{"a":1},[[],[{}]],"s",2.25,false])",
        R"({"method":"message","data":{"type":"log","data":{"LogLevel":"info","Payload":"x"}},"id":""})",
        manyMembers(31, true),
        manyMembers(32, true),
        manyMembers(200, true),
        " \t\n{ \"a\" : [ 1 , 2 ] }\r\n",
    };
    for (const std::string& text : texts) {
        const Json built = quenzit::decodeJson(text);
        const Json expected = Json::parse(text);
        EXPECT_EQ(built, expected) << text.substr(0, 60);
        EXPECT_EQ(built.dump(), expected.dump()) << text.substr(0, 60); // member order
    }

    const std::string broken[]
        = {"", "{", R"({"a":})", "[1,]", R"({"a" 1})", "tru", "\"\xff\"", "[1] x", "01"};
    for (const std::string& text : broken) {
        std::string expected;
        try {
            [[maybe_unused]] const Json parsed = Json::parse(text);
        } catch (const Json::exception& error) {
            expected = error.what();
        }
        try {
            (void)quenzit::decodeJson(text);
            ADD_FAILURE() << "decoded: " << text;
        } catch (const JsonDecodeError& error) {
            EXPECT_EQ(std::string(error.what()), expected) << text;
        }
    }
}

// A value is released from its leaves up to null, whatever it holds; nesting deeper than any
// configuration (here a thousand lists) is left to the library's own teardown.
TEST(ReleaseJson, LeavesNullWhateverTheValueHeld)
{
    Json deep = Json::array();
    Json* innermost = &deep;
    for (int i = 0; i < 1000; ++i)
        innermost = &innermost->emplace_back(Json::array());
    const Json values[] = {
        nullptr,
        "text",
        Json::array(),
        Json::object(),
        Json {{"proxies", Json::array({Json {{"name", "a"}, {"ws-opts", {{"headers", {{"Host", "h"}}}}}}})},
            {"rules", Json::array({"MATCH,DIRECT"})}},
        deep,
    };
    for (std::size_t i = 0; i < std::size(values); ++i) {
        Json released = values[i];
        quenzit::releaseJson(released);
        EXPECT_TRUE(released.is_null()) << i;
    }
}

// Under AddressSanitizer the blocks come from the sanitizer's own allocator, not the C library's.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
namespace {

// How many more small blocks wait unmerged on the C library's fast lists after freeing a few
// thousand (not counting those its per-thread cache takes).
long fastListGrowthFromSmallFrees()
{
    const auto waiting = [] { return static_cast<long>(mallinfo2().smblks); };
    std::vector<void*> blocks;
    for (int i = 0; i < 2000; ++i)
        blocks.push_back(std::malloc(40));
    const long before = waiting();
    for (void* block : blocks)
        std::free(block);
    return waiting() - before;
}

} // namespace

// Inside a bulk free the small blocks are merged as they are freed, none is left on the fast
// lists; the lists are the process's, so they must be back once the last of overlapping scopes
// ends, and not before.
TEST(BulkFreeScope, MergesSmallFreesWhileOpenAndGivesTheFastListsBackAfterTheLast)
{
    EXPECT_GT(fastListGrowthFromSmallFrees(), 1000);
    std::optional<quenzit::BulkFreeScope> first;
    std::optional<quenzit::BulkFreeScope> second;
    first.emplace();
    EXPECT_LE(fastListGrowthFromSmallFrees(), 0);
    second.emplace();
    first.reset();
    EXPECT_LE(fastListGrowthFromSmallFrees(), 0);
    second.reset();
    EXPECT_GT(fastListGrowthFromSmallFrees(), 1000);
}
#endif
