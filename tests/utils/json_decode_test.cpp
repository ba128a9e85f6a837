/*
 * Checks that JSON decoding keeps 64-bit integers exact, handles short texts at once and long ones
 * on a worker, and reports failures as JsonDecodeError, or as JsonReadError when valid JSON is of
 * another kind than asked for. listText makes input for either side of the threshold.
 * QCoro::waitFor drives the tasks, and small coroutine lambdas turn a caught exception into a
 * value that an expectation can compare.
 */
#include "common/json/json_decode.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <string>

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
        // The ids start at 2^53 + 1, which a double cannot hold, so a reader that went through a
        // double would change the first one.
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
    // Guards the test's own input: 2000 entries make 86,891 characters, and if the threshold rose
    // above that, the worker path would go untested.
    ASSERT_GE(large.size(), quenzit::kLargeJsonLength);
    auto largeTask = quenzit::commonToJSON(large);
    EXPECT_FALSE(largeTask.isReady()); // handed to a worker, resumed later on this thread
    // Runs an event loop until the task is done, which lets the worker's result be delivered to
    // this thread.
    const Json value = QCoro::waitFor(largeTask);
    ASSERT_EQ(value.size(), 2000u);
    EXPECT_EQ(value[1999]["id"].get<std::int64_t>(), 9007199254740993LL + 1999); // exact 64-bit
    EXPECT_EQ(QCoro::waitFor(smallTask)[2]["name"], "proxy-2");
}

TEST(CommonToJson, ErrorsArriveOnTheCallerAsDecodeErrors)
{
    // The first text fails on the immediate path; the second is a valid long list with a stray x
    // at its end, so it fails on the worker.
    for (const auto& text : {std::string("{broken"), listText(2000) + "x"}) {
        // The text is a by-value parameter and not a capture: the coroutine's frame keeps
        // parameters, while captures would die with the temporary lambda before the task is
        // awaited.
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
    // The limit itself counts as reached: 10 units pass for 10, and 9 do not.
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

    // Takes the task by value, so that it lives in this coroutine's frame until the await ends.
    auto wrongKind = [](auto task) -> QCoro::Task<std::string> {
        try {
            co_await std::move(task);
        } catch (const JsonReadError& error) {
            co_return std::string(error.what());
        }
        co_return "<no error>";
    };
    // The second argument is the path that the message starts with; without one, as in the last
    // case, it reads (root).
    EXPECT_EQ(QCoro::waitFor(wrongKind(commonToJSON<Json::array_t>(R"({"a":1})", "providers"))),
        "providers: expected a list, found object");
    EXPECT_EQ(QCoro::waitFor(wrongKind(commonToJSON<Json::object_t>(large, "message"))),
        "message: expected an object, found list");
    EXPECT_EQ(QCoro::waitFor(wrongKind(commonToJSON<bool>("1"))), "(root): expected a Boolean, found number");
}

TEST(DecodeJson, RefusesDeepNestingBeforeBuildingAndReportsEveryFailureAsADecodeError)
{
    // Wraps inner in depth pairs of brackets: depth 2 around 1 gives [[1]].
    const auto nested = [](std::size_t depth, char open, char close, const std::string& inner) {
        return std::string(depth, open) + inner + std::string(depth, close);
    };
    // At the limit it decodes; a few thousand levels once overflowed the stack.
    EXPECT_NO_THROW(quenzit::decodeJson(nested(quenzit::kMaxJsonDepth, '[', ']', "1")));
    // Objects nested 5000 deep through the key a, since the depth limit has to count braces as
    // well as square brackets.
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
    // Shows just the first 40 characters on failure, as some of these texts run to tens of
    // thousands.
    for (const auto& text : cases)
        EXPECT_THROW(quenzit::decodeJson(text), JsonDecodeError) << text.substr(0, 40);

    // Brackets inside strings are text, not nesting.
    const Json inString = quenzit::decodeJson("[\"" + std::string(5000, '[') + "\\\"{\"]");
    // The 5000 brackets, the escaped quote, which decodes to one character, and the brace make
    // 5002. The quote also checks that an escaped one does not end the string for the nesting
    // count.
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
