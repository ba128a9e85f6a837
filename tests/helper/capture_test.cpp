// Reading the kernel's error output by line and keeping the newest hundred.
#include "service/hub/error_capture.h"
#include "service/hub/log_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quenzit::helper {
namespace {

TEST(LogRing, KeepsTheNewestHundredLinesInOrder)
{
    LogRing ring;
    EXPECT_EQ(ring.text(), "");
    ring.append("a");
    EXPECT_EQ(ring.text(), "a\n");
    ring.append("b");
    ring.append("");
    // Each line ends in its own newline and a further newline separates it from the next, so the
    // empty third line adds two: "a\n", "\n", "b\n", "\n", "\n".
    EXPECT_EQ(ring.text(), "a\n\nb\n\n\n");

    LogRing full;
    // One append more than the ring holds, so "1" must drop out and "2" come first.
    for (int i = 1; i <= 101; ++i)
        full.append(std::to_string(i));
    std::string expected;
    for (int i = 2; i <= 101; ++i)
        expected += (i > 2 ? "\n" : "") + std::to_string(i) + "\n";
    EXPECT_EQ(full.text(), expected);
}

// Plays back one script entry per read: a positive entry caps the bytes handed out, zero or a
// negative one is returned as it stands, and a used-up script reads as the end, 0.
class ScriptedSource : public ByteSource {
public:
    explicit ScriptedSource(std::vector<long> script, std::string data = {})
        : script_(std::move(script))
        , data_(std::move(data))
    { }
    long read(char* buffer, std::size_t size) override
    {
        if (next_ >= script_.size())
            return 0;
        const long n = script_[next_++];
        if (n <= 0)
            return n;
        const auto count = std::min({static_cast<std::size_t>(n), size, data_.size() - offset_});
        data_.copy(buffer, count, offset_);
        offset_ += count;
        return static_cast<long>(count);
    }

private:
    std::vector<long> script_;
    std::string data_;
    std::size_t next_ = 0;
    std::size_t offset_ = 0;
};

TEST(ReadChildErrors, FlushesTheLastLineAtTheEndAndDropsItOnAFailure)
{
    std::vector<std::string> lines;
    auto sink = [&](const std::string& l) { lines.push_back(l); };

    // The reads give "a\nb" and "cd", so "bcd" is joined across them and comes out at the end
    // without a newline.
    ScriptedSource ended({3, 2}, "a\nbcd");
    readChildErrors(ended, 100, sink);
    EXPECT_EQ(lines, (std::vector<std::string> {"a", "bcd"}));

    lines.clear();
    // The pending "b" is lost with the failure; the entry after -1 would show up as more text if
    // reading went on.
    ScriptedSource failed({3, -1, 2}, "a\nbcd");
    readChildErrors(failed, 100, sink);
    EXPECT_EQ(lines, (std::vector<std::string> {"a"}));
}

} // namespace
} // namespace quenzit::helper
