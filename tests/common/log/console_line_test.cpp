// The one writer of whole lines to the client's console.
#include "common/log/console_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace quenzit {
namespace {

// Lines written from several threads at once, each far longer than a pipe takes from one writer
// before another's bytes may come between, arrive whole and in the order each thread wrote them;
// what the stream's own buffer held goes out before them.
TEST(ConsoleLine, LinesFromManyThreadsArriveWholeThroughAPipe)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::FILE* stream = ::fdopen(ends[1], "w");
    ASSERT_NE(stream, nullptr);
    std::string received;
    std::thread reader([&] {
        char buffer[1 << 16];
        for (ssize_t got = 0; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, static_cast<std::size_t>(got));
    });

    std::fputs("held in the buffer\n", stream);
    constexpr int kThreads = 8;
    constexpr int kLines = 20;
    constexpr std::size_t kLength = 100'000;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([stream, t] {
            for (int i = 0; i < kLines; ++i) {
                // Each line's own thread and number, then a fill that tells the thread again.
                std::string line = std::to_string(t) + ":" + std::to_string(i) + ":";
                line.resize(kLength, static_cast<char>('a' + t));
                writeConsoleLine(stream, line);
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    std::fclose(stream);
    reader.join();
    ::close(ends[0]);

    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), '\n') << "a line without its end";
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < received.size();) {
        const std::size_t end = received.find('\n', at);
        lines.push_back(received.substr(at, end - at));
        at = end == std::string::npos ? received.size() : end + 1;
    }
    ASSERT_EQ(lines.size(), std::size_t(kThreads * kLines + 1));
    EXPECT_EQ(lines.front(), "held in the buffer");
    std::map<int, int> nextOf;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(line.size(), kLength) << "line " << i << " is not whole";
        const int t = line[0] - '0';
        const std::string head = std::to_string(t) + ":" + std::to_string(nextOf[t]++) + ":";
        EXPECT_EQ(line.substr(0, head.size()), head) << "line " << i;
        EXPECT_EQ(line.find_first_not_of(static_cast<char>('a' + t), head.size()), std::string::npos)
            << "line " << i << " holds another's bytes";
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(nextOf[t], kLines) << "thread " << t;
}

} // namespace
} // namespace quenzit
