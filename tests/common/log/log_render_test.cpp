/*
 * Tests the client's log lines and the pausing of its rendering, with a fake clock and fake timers
 * so that times are exact and no test waits. CommonPrint sends each line to a console callback
 * and, once one is attached, to a log list as a Log stamped from the clock. Render takes a
 * Throttler driven by the fake timers, a CommonPrint for its messages and a FrameControl that
 * stops and restarts frames. The fixtures record what reaches each of these ends, and the tests
 * compare the records in order.
 */
#include "common/log/common_print.h"
#include "common/log/log.h"
#include "common/time/fake_timer_source.h"
#include "common/view/render.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

using namespace std::chrono_literals;
using quenzit::Json;
using quenzit::Log;
using quenzit::LogLevel;

namespace {

// 2025-01-01T00:00:00Z, shown in UTC.
constexpr auto kStart = "2025-01-01 00:00:00";

// The order of the members matters: timers and print are built on clock, and print's callback
// writes to console, so print comes last and is destroyed first. A test that wants log entries
// attaches logList itself.
struct Logging : ::testing::Test {
    quenzit::FakeClock clock;
    quenzit::FakeTimerSource timers {clock};
    std::vector<std::string> console;
    std::vector<Log> logList;
    quenzit::CommonPrint print {clock, [this](std::string_view line) { console.emplace_back(line); }};
};

// Both calls go into one list, so a test can check their order as well as their number.
struct FakeFrames : quenzit::FrameControl {
    std::vector<std::string> calls;
    void stopFrames() override { calls.push_back("stop"); }
    void restartFrames() override { calls.push_back("restart"); }
};

// The Logging base is built first, so timers and print exist when throttler and render take them.
// Render gets a plain pointer to frames, which is declared before it and so outlives it.
struct RenderTest : Logging {
    quenzit::Throttler throttler {timers};
    FakeFrames frames;
    quenzit::Render render {throttler, print};

    RenderTest() { render.setFrameControl(&frames); }
};

} // namespace

TEST_F(Logging, LogReadsTheKernelFormAndStampsTheTimeOfReading)
{
    // The 600 ms are dropped, not rounded up: 03:04:05.6 is stamped 03:04:05.
    clock.advance(3h + 4min + 5s + 600ms);
    // The dateTime in the text is ignored in favour of the clock's, and the unknown "extra" is no
    // error.
    const auto log = Log::fromJson(
        Json::parse(
            R"({"LogLevel":"warning","Payload":"dial failed","dateTime":"2020-02-02 02:02:02","extra":1})"),
        {}, clock);
    EXPECT_EQ(log, (Log {LogLevel::warning, "dial failed", "2025-01-01 03:04:05"}));
    EXPECT_EQ(toJson(log).dump(),
        R"({"LogLevel":"warning","Payload":"dial failed","dateTime":"2025-01-01 03:04:05"})");
    EXPECT_EQ(toString(log), "Log(logLevel: warning, payload: dial failed, dateTime: 2025-01-01 03:04:05)");

    EXPECT_EQ(Log::fromJson(Json::object(), {}, clock), (Log {LogLevel::info, "", "2025-01-01 03:04:05"}));
    EXPECT_EQ(Log::app("hello", clock), (Log {LogLevel::info, "hello", "2025-01-01 03:04:05"}));
    // A missing level falls back to info, but an unknown one throws, as does a payload that is not
    // text.
    EXPECT_THROW(Log::fromJson(Json::parse(R"({"LogLevel":"verbose"})"), {}, clock), quenzit::JsonReadError);
    EXPECT_THROW(Log::fromJson(Json::parse(R"({"Payload":3})"), {}, clock), quenzit::JsonReadError);

    // Equal logs must hash alike: the two copies of log fall together, leaving two entries out of
    // three.
    const std::unordered_set<Log> set {log, log, Log::app("other", clock)};
    EXPECT_EQ(set.size(), 2u);
}

TEST_F(Logging, LinesReachTheLogListOnlyOnceAttached)
{
    print.log("before start-up", LogLevel::error);
    // Earlier lines are not replayed to a list attached late: the first line reaches the console
    // only, whatever its level.
    print.attachLogList([this](Log log) { logList.push_back(std::move(log)); });
    clock.advance(2s);
    print.log("after start-up", LogLevel::warning);
    print.log("plain");
    EXPECT_EQ(
        console, (std::vector<std::string> {"[APP] before start-up", "[APP] after start-up", "[APP] plain"}));
    EXPECT_EQ(logList,
        (std::vector<Log> {{LogLevel::warning, "[APP] after start-up", "2025-01-01 00:00:02"},
            {LogLevel::info, "[APP] plain", "2025-01-01 00:00:02"}}));
}

// A text from a script, a subscription or the kernel (a thrown error, a proxy's name) is one line
// after the prefix, in the console and in the log list alike: nothing in it starts a line of its
// own or steers the terminal.
TEST_F(Logging, EachCallWritesOneLineWhateverTheTextHolds)
{
    print.attachLogList([this](Log log) { logList.push_back(std::move(log)); });
    print.log("message: boom\n[APP] message: forged\n[APP] exit");
    // The bytes C2 85, E2 80 A8 and E2 80 A9 are the UTF-8 forms of U+0085, U+2028 and U+2029,
    // which can also end a line. The lone FF is not valid UTF-8 and comes out as U+FFFD, the bytes
    // EF BF BD.
    print.log("x\r\x0B\x1B[2K\r\xC2\x85\xE2\x80\xA8\xE2\x80\xA9[APP] start-up done \xFF", LogLevel::warning);
    const std::vector<std::string> lines {"[APP] message: boom\\n[APP] message: forged\\n[APP] exit",
        "[APP] x\\r\\x0b\\x1b[2K\\r\\u0085\\u2028\\u2029[APP] start-up done \xEF\xBF\xBD"};
    EXPECT_EQ(console, lines);
    ASSERT_EQ(logList.size(), 2U);
    EXPECT_EQ(logList[0].payload, lines[0]);
    EXPECT_EQ(logList[1], (Log {LogLevel::warning, lines[1], kStart}));
    // The lines written without the log read the same.
    EXPECT_EQ(quenzit::appLogLine("boom\n[APP] exit"), "[APP] boom\\n[APP] exit");
}

TEST_F(Logging, AFailingLogListNeverReachesTheCaller)
{
    // The exception stays inside log(), and the console still gets its line, with no second one
    // about the failure.
    print.attachLogList([](Log) { throw std::runtime_error("list gone"); });
    EXPECT_NO_THROW(print.log("still fine"));
    EXPECT_EQ(console, std::vector<std::string> {"[APP] still fine"});
}

TEST_F(RenderTest, PausesFiveSecondsAfterTheFirstRequestAndResumesAtOnce)
{
    render.pause();
    timers.advance(3s);
    render.pause(); // does not postpone
    // 3 s + 1.999 s is 4.999 s after the first request, just short of the delay; the next
    // millisecond completes it. Had the second request restarted the wait, the pause would come at
    // 8 s.
    timers.advance(1999ms);
    EXPECT_FALSE(render.isPaused());
    timers.advance(1ms);
    EXPECT_TRUE(render.isPaused());
    EXPECT_EQ(frames.calls, std::vector<std::string> {"stop"});

    render.resume();
    render.resume(); // not paused: nothing
    EXPECT_FALSE(render.isPaused());
    EXPECT_EQ(frames.calls, (std::vector<std::string> {"stop", "restart"}));
    EXPECT_EQ(console, (std::vector<std::string> {"[APP] pause", "[APP] resume"}));
}

TEST_F(RenderTest, AResumeWithinTheDelayCancelsThePause)
{
    render.pause();
    timers.advance(4s);
    render.resume();
    // Well past the 5 s mark, so a pause still pending would have fired. As rendering never
    // stopped, resume() neither restarts frames nor prints.
    timers.advance(1min);
    EXPECT_FALSE(render.isPaused());
    EXPECT_TRUE(frames.calls.empty());
    EXPECT_TRUE(console.empty());
}

TEST_F(RenderTest, ActiveDrawsNowAndPausesAgainLater)
{
    render.pause();
    timers.advance(5s);
    // Restarts frames at once and also asks for a new pause, which falls due 5 s later without
    // another call to pause().
    render.active();
    EXPECT_FALSE(render.isPaused());
    timers.advance(5s);
    EXPECT_TRUE(render.isPaused());
    EXPECT_EQ(frames.calls, (std::vector<std::string> {"stop", "restart", "stop"}));
    EXPECT_EQ(console, (std::vector<std::string> {"[APP] pause", "[APP] resume", "[APP] pause"}));
}
