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

TEST(LineSplitting, CutsLongLinesAndKeepsGoing)
{
    EXPECT_EQ(split({"abcdefgh\nxy\n"}, 4), (std::vector<std::string> {"abcd", "xy"}));
    EXPECT_EQ(split({"ab", "cd", "ef", "\r\nz"}, 4), (std::vector<std::string> {"abcd", "z"}));
    // A carriage return inside the kept bytes is not a line ending when more followed it.
    EXPECT_EQ(split({"abc\rdef\n"}, 4), (std::vector<std::string> {"abc\r"}));
}

TEST(LineSplitting, DecodesInvalidUtf8LossilyInsteadOfStopping)
{
    EXPECT_EQ(split({"ok\n", "bad \xFF\xFE\n", "after\n"}),
        (std::vector<std::string> {"ok", "bad \xEF\xBF\xBD\xEF\xBF\xBD", "after"}));
}

} // namespace
} // namespace quenzit
