// Cutting a child's output into lines, as the helper keeps the kernel's error output and the client
// logs it.
#include "quenzit/text/line_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quenzit {
namespace {

std::vector<std::string> split(const std::vector<std::string>& pieces, std::size_t maxLine = 1024)
{
    std::vector<std::string> lines;
    LineSplitter splitter(maxLine, [&](const std::string& line) { lines.push_back(line); });
    for (const auto& piece : pieces)
        splitter.feed(piece);
    splitter.finish();
    return lines;
}

TEST(LineSplitting, HandlesLineEndsAcrossPieces)
{
    using Lines = std::vector<std::string>;
    const std::pair<std::vector<std::string>, Lines> cases[] = {
        {{"a\nb\n"}, {"a", "b"}},
        {{"a\r\n", "b\r\n"}, {"a", "b"}},
        {{"a\r", "\nb"}, {"a", "b"}},
        {{"last without line feed"}, {"last without line feed"}},
        {{"ends in cr\r"}, {"ends in cr\r"}},
        {{"a\r\r\n"}, {"a\r"}},
        {{"\n\n"}, {"", ""}},
        {{"x\n", "", "\ny"}, {"x", "", "y"}},
        {{"sp", "lit", "\n"}, {"split"}},
        {{}, {}},
        {{""}, {}},
    };
    for (const auto& [pieces, expected] : cases)
        EXPECT_EQ(split(pieces), expected);
}

// A line past the limit keeps its first bytes and says that it was cut and how much is missing, so
// a log never passes a part for the whole; the next line is whole again.
TEST(LineSplitting, ACutLineSaysSoAndTheNextIsWhole)
{
    using Lines = std::vector<std::string>;
    const auto cut
        = [](std::string kept, std::size_t dropped) { return kept + LineSplitter::cutMark(dropped); };
    const std::pair<std::vector<std::string>, Lines> cases[] = {
        {{"abcdefgh\nxy\n"}, {cut("abcd", 4), "xy"}},
        // Dropped across pieces, counted whole; the line feed's carriage return is no loss.
        {{"ab", "cd", "ef", "\r\nz"}, {cut("abcd", 2), "z"}},
        // Only the line ending was past the limit: nothing of the line is missing.
        {{"abcd\r\n"}, {"abcd"}},
        {{"abcd\n"}, {"abcd"}},
        // A carriage return inside the kept bytes is not a line ending when more followed it.
        {{"abc\rdef\n"}, {cut("abc\r", 3)}},
        // The last line, without a line feed, is cut the same.
        {{"abcdefg"}, {cut("abcd", 3)}},
        // A character cut at the limit goes whole: "é" is two bytes, "€" three, "😀" four.
        {{"abc\xC3\xA9\n"}, {cut("abc", 2)}},
        {{"ab\xE2\x82\xAC\n"}, {cut("ab", 3)}},
        {{"a\xF0\x9F\x98\x80x\n"}, {cut("a", 5)}},
        {{"\xF0\x9F\x98\x80z\n"}, {cut("\xF0\x9F\x98\x80", 1)}},
        // A byte no character starts with is the writer's own, and stays (mended).
        {{"abc\xFFxyz\n"}, {cut("abc\xEF\xBF\xBD", 3)}},
    };
    for (const auto& [pieces, expected] : cases)
        EXPECT_EQ(split(pieces, 4), expected) << ::testing::PrintToString(pieces);
}

// The kernel's and the helper's limit: the kept part is the limit's worth, the mark follows it.
TEST(LineSplitting, ALineCutAtSixteenKibibytesSaysHowMuchWasDropped)
{
    constexpr std::size_t kLimit = 16 * 1024;
    const std::string line(kLimit + 12'345, 'x');
    const std::vector<std::string> lines
        = split({line.substr(0, 5000), line.substr(5000) + "\nnext\n"}, kLimit);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], std::string(kLimit, 'x') + " [line cut: 12345 more bytes dropped]");
    EXPECT_EQ(lines[1], "next");
}

TEST(LineSplitting, DecodesInvalidUtf8LossilyInsteadOfStopping)
{
    EXPECT_EQ(split({"ok\n", "bad \xFF\xFE\n", "after\n"}),
        (std::vector<std::string> {"ok", "bad \xEF\xBF\xBD\xEF\xBF\xBD", "after"}));
}

} // namespace
} // namespace quenzit
