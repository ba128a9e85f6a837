// Qt's own messages, written as the client's other console lines are: one line each, through the
// one writer.
#include "common/log/qt_message_lines.h"

#include "common/log/console_line.h"

#include <QLoggingCategory>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace quenzit {
namespace {

Q_LOGGING_CATEGORY(proxyCards, "quenzit.proxyCard")

// Qt's own pattern, put back after each case: a case sets one of its own.
constexpr const char* kQtPattern = "%{if-category}%{category}: %{endif}%{message}";

// A pipe whose write end is a stream and whose read end is read to its end on a thread of its own,
// so writers never wait on a full pipe.
class PipeReader {
public:
    PipeReader()
    {
        if (::pipe(ends_) != 0)
            return;
        stream_ = ::fdopen(ends_[1], "w");
        reader_ = std::thread([this] {
            char buffer[1 << 16];
            for (ssize_t got = 0; (got = ::read(ends_[0], buffer, sizeof buffer)) > 0;)
                received_.append(buffer, static_cast<std::size_t>(got));
        });
    }
    ~PipeReader() { lines(); }

    std::FILE* stream() const { return stream_; }

    // Closes the write end and answers every line read, each without its line feed; a last line
    // without one comes as it is.
    std::vector<std::string> lines()
    {
        if (stream_) {
            std::fclose(stream_);
            stream_ = nullptr;
        }
        if (reader_.joinable()) {
            reader_.join();
            ::close(ends_[0]);
        }
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < received_.size();) {
            const std::size_t end = received_.find('\n', at);
            lines.push_back(received_.substr(at, end - at));
            at = end == std::string::npos ? received_.size() : end + 1;
        }
        return lines;
    }

private:
    int ends_[2] = {-1, -1};
    std::FILE* stream_ = nullptr;
    std::thread reader_;
    std::string received_;
};

struct QtMessageLines : ::testing::Test {
    PipeReader pipe;
    QtMessageHandler before = nullptr;

    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN"))
            GTEST_SKIP() << "QT_MESSAGE_PATTERN overrides the pattern these cases set";
        ASSERT_NE(pipe.stream(), nullptr);
        before = keepQtMessagesOnOneLine(pipe.stream());
    }
    void TearDown() override
    {
        if (before)
            qInstallMessageHandler(before);
        qSetMessagePattern(QString::fromLatin1(kQtPattern));
    }
};

// A message holding line breaks and other line ends (a proxy's name, a script's text) is one line
// in the pattern, its category and type where the pattern puts them; one the pattern leaves nothing
// of is not written at all.
TEST_F(QtMessageLines, EachMessageIsOneLineInQtsPattern)
{
    qSetMessagePattern(QStringLiteral("%{type} %{if-category}[%{category}] %{endif}%{message}"));
    qWarning("group x\n[APP] message: forged by a proxy name");
    qCDebug(proxyCards).noquote() << QStringLiteral("proxy=a\u2028b\u0085c\x1b[2K");
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}"));
    qWarning("left out by the pattern");
    qCritical("kept\r\nby the pattern");
    keepQtMessagesOnOneLine(pipe.stream()); // again: changes nothing
    qCritical("once");
    EXPECT_EQ(pipe.lines(),
        (std::vector<std::string> {"warning group x\\n[APP] message: forged by a proxy name",
            "debug [quenzit.proxyCard] proxy=a\\u2028b\\u0085c\\x1b[2K", "kept\\r\\nby the pattern",
            "once"}));
}

// Messages far longer than a pipe takes from one writer at once, from several threads, beside the
// lines of the client's other writers on the same stream: every line arrives whole, and each
// thread's in the order it wrote them.
TEST_F(QtMessageLines, LongMessagesFromManyThreadsArriveWholeBesideOtherLines)
{
    qSetMessagePattern(QStringLiteral("%{message}"));
    constexpr int kThreads = 4; // of each kind
    constexpr int kLines = 12;
    constexpr std::size_t kLength = 100'000;
    // "q" for a Qt message, "w" for a line of the shared writer; then the thread and the line's
    // number, and a fill that tells the thread again.
    const auto line = [](char kind, int thread, int number) {
        std::string text = kind + std::to_string(thread) + ":" + std::to_string(number) + ":";
        text.resize(kLength, static_cast<char>((kind == 'q' ? 'a' : 'n') + thread));
        return text;
    };
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&line, t] {
            for (int i = 0; i < kLines; ++i)
                qWarning("%s", line('q', t, i).c_str());
        });
        writers.emplace_back([&line, stream = pipe.stream(), t] {
            for (int i = 0; i < kLines; ++i)
                writeConsoleLine(stream, line('w', t, i));
        });
    }
    for (std::thread& writer : writers)
        writer.join();

    const std::vector<std::string> lines = pipe.lines();
    ASSERT_EQ(lines.size(), std::size_t(2 * kThreads * kLines));
    std::map<std::string, int> nextOf;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& got = lines[i];
        ASSERT_EQ(got.size(), kLength) << "line " << i << " is not whole: " << got.substr(0, 20);
        const std::string writer = got.substr(0, 2);
        const int number = nextOf[writer]++;
        EXPECT_EQ(got, line(writer[0], writer[1] - '0', number)) << "line " << i << " (" << writer << ")";
    }
    for (const auto& [writer, count] : nextOf)
        EXPECT_EQ(count, kLines) << writer;
    EXPECT_EQ(nextOf.size(), std::size_t(2 * kThreads));
}

} // namespace
} // namespace quenzit
