// The routes, their exact replies, and the start and stop rules, over an observable process layer.
#include "fake_launcher.h"
#include "test_files.h"

#include "quenzit/text/line_splitter.h"
#include "service/hub/held_file.h"
#include "service/hub/kernel_hub.h"
#include "service/hub/pipe_name.h"
#include "service/hub/route_table.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace quenzit::helper {
namespace {

using testing::FakeLauncher;
using testing::FakeProcesses;
using testing::kPipe;

// The host headers in this file spell out the same number, so both have to change together.
constexpr std::uint16_t kPort = 47890;

// Puts the real hub and route table on top of the fake process layer. Tests go through send() for
// the replies of the routes, or call the hub directly when only its rules matter. The wait limit
// is 50 ms, so a kernel that never ends does not hold up the tests.
class RoutesTest : public ::testing::Test {
protected:
    RoutesTest()
        : kernel(dir.write("kernel.bin", "genuine kernel bytes"))
        , impostor(dir.write("impostor.bin", "other bytes"))
        , launcher(world)
        , hub(HubSettings {fileDigest(kernel.string()), std::chrono::milliseconds(50), 64}, launcher)
        , routes(hub, kPort)
    { }

    // Builds a request with an accepted host and no origin, so other checks decide the reply. An
    // absent content type means that the header is missing, not empty. The last argument becomes
    // the answer to whether the caller is the client.
    HelperReply send(std::string method, std::string target, std::string body = {},
        std::optional<std::string> contentType = std::nullopt, bool client = true)
    {
        HelperRequest r;
        r.method = std::move(method);
        r.target = std::move(target);
        r.host = "127.0.0.1:47890";
        r.contentType = std::move(contentType);
        r.body = std::move(body);
        return routes.handle(r, [client] { return client; });
    }

    std::string startBody(const std::filesystem::path& path, const std::string& arg = kPipe)
    {
        return nlohmann_like(path.string(), arg);
    }

    // Escapes just what these tests need for a JSON string: a backslash or quote gets a backslash
    // in front, and a NUL becomes a six-character escape, since JSON allows no raw control
    // characters in strings.
    static std::string escape(const std::string& s)
    {
        std::string out;
        for (char c : s) {
            if (c == '\\' || c == '"')
                out += '\\';
            if (c == '\0') {
                out += "\\u0000";
                continue;
            }
            out += c;
        }
        return out;
    }
    static std::string nlohmann_like(const std::string& path, const std::string& arg)
    {
        return "{\"path\":\"" + escape(path) + "\",\"arg\":\"" + escape(arg) + "\"}";
    }

    // The order of these members matters: the files are written into dir before the hub's settings
    // take the kernel's digest, and world, launcher and hub must exist before whatever refers to
    // them.
    testing::TempDir dir;
    std::filesystem::path kernel;
    std::filesystem::path impostor;
    FakeProcesses world;
    FakeLauncher launcher;
    KernelHub hub;
    RouteTable routes;
};

TEST_F(RoutesTest, AnswersEachRouteAndRefusesEverythingElseWith405)
{
    const std::string digest = hub.expectedDigest();
    struct Case {
        std::string method;
        std::string target;
        unsigned status;
        std::string contentType;
        std::string body;
    };
    // A route matches as a whole path segment: "/ping/extra" and a query are accepted, but
    // "/pingx" is not. Case counts and percent escapes are not decoded. An unknown path gets the
    // same 405 as a wrong method.
    const Case cases[] = {
        {"GET", "/ping", 200, kTextUtf8, digest},
        {"GET", "/ping/extra", 200, kTextUtf8, digest},
        {"GET", "/ping?x=1", 200, kTextUtf8, digest},
        {"POST", "/stop", 200, kTextUtf8, ""},
        {"GET", "/logs", 200, "text/plain", ""},
        {"POST", "/ping", 405, kTextUtf8, "HTTP method not allowed"},
        {"GET", "/start", 405, kTextUtf8, "HTTP method not allowed"},
        {"HEAD", "/ping", 405, kTextUtf8, "HTTP method not allowed"},
        {"GET", "/", 405, kTextUtf8, "HTTP method not allowed"},
        {"PUT", "/stop", 405, kTextUtf8, "HTTP method not allowed"},
        {"GET", "/nothing", 405, kTextUtf8, "HTTP method not allowed"},
        {"GET", "/Ping", 405, kTextUtf8, "HTTP method not allowed"},
        {"GET", "/pingx", 405, kTextUtf8, "HTTP method not allowed"},
        {"GET", "/%70ing", 405, kTextUtf8, "HTTP method not allowed"},
    };
    for (const auto& c : cases) {
        const auto reply = send(c.method, c.target);
        EXPECT_EQ(reply, (HelperReply {c.status, c.contentType, c.body})) << c.method << ' ' << c.target;
    }
    // SHA-256 has 32 bytes, written as two hex digits each.
    EXPECT_EQ(digest.size(), 64u);
}

TEST_F(RoutesTest, KeepsWebPagesAndOtherProgramsAway)
{
    // Keeps method and target valid, so that only the host and origin can change the status.
    auto request = [](std::optional<std::string> host, std::optional<std::string> origin) {
        HelperRequest r;
        r.method = "GET";
        r.target = "/ping";
        r.host = std::move(host);
        r.origin = std::move(origin);
        return r;
    };
    // The host must carry the right port, and its name is compared without regard to case. A
    // request with an origin is refused even when that names the service itself.
    const std::pair<HelperRequest, unsigned> cases[] = {
        {request("127.0.0.1:47890", std::nullopt), 200},
        {request("LocalHost:47890", std::nullopt), 200},
        {request("localhost:47890", "http://localhost:47890"), 403},
        {request("127.0.0.1:47890", "null"), 403},
        {request("evil.example:47890", std::nullopt), 403},
        {request("127.0.0.1", std::nullopt), 403},
        {request("127.0.0.1:80", std::nullopt), 403},
        {request(std::nullopt, std::nullopt), 403},
    };
    for (const auto& [r, status] : cases)
        EXPECT_EQ(routes.handle(r, [] { return true; }).status, status) << r.host.value_or("<none>");

    // The digest is public; the kernel routes are the client's alone, and nothing is touched.
    EXPECT_EQ(send("GET", "/ping", {}, std::nullopt, false).status, 200u);
    for (const auto& [method, target] : {std::pair {"POST", "/start"}, {"POST", "/stop"}, {"GET", "/logs"}}) {
        // The body is a valid start request, so for "/start" the refusal must come from the caller
        // not being the client.
        const auto reply = send(method, target, startBody(kernel), std::nullopt, false);
        EXPECT_EQ(reply.status, 403u) << target;
    }
    EXPECT_TRUE(world.eventsCopy().empty());
}

TEST_F(RoutesTest, StartChecksContentTypeAndBodyBeforeTouchingAnything)
{
    const std::string body = startBody(kernel);
    EXPECT_EQ(send("POST", "/start", body, "text/plain"),
        (HelperReply {415, kTextUtf8, "The request's content-type is not supported"}));
    EXPECT_TRUE(world.eventsCopy().empty());

    const auto missing = send("POST", "/start", "{\"path\":\"x\"}", "application/json");
    EXPECT_EQ(missing.status, 400u);
    EXPECT_TRUE(
        missing.body.starts_with("Request body deserialize error: missing key \"arg\" at line 1 column "))
        << missing.body;
    // A missing content type passes the type check, so the empty body gets as far as the parser
    // and gives 400 rather than 415.
    const auto empty = send("POST", "/start", "", std::nullopt);
    EXPECT_EQ(empty.status, 400u);
    EXPECT_TRUE(empty.body.starts_with("Request body deserialize error: ")) << empty.body;
    EXPECT_NE(empty.body.find("end of input"), std::string::npos) << empty.body;
    EXPECT_TRUE(world.eventsCopy().empty());

    // The media type is matched without regard to case or parameters, and a missing one is
    // accepted.
    for (const auto& type :
        {std::optional<std::string>("APPLICATION/JSON; charset=utf-8"), std::optional<std::string>()})
        EXPECT_EQ(send("POST", "/start", body, type), (HelperReply {200, kTextUtf8, ""}));
    // The body may also be an array, with path and argument given by position.
    const auto arrayForm
        = "[\"" + RoutesTest::escape(kernel.string()) + "\",\"" + RoutesTest::escape(kPipe) + "\"]";
    EXPECT_EQ(send("POST", "/start", arrayForm).body, "");
    // Three starts succeeded. The second and third each terminated the running kernel and waited
    // for its end before launching, so "ended" comes before the next "launch".
    EXPECT_EQ(world.eventsCopy(),
        (std::vector<std::string> {"launch " + kPipe, "terminate", "ended", "launch " + kPipe, "terminate",
            "ended", "launch " + kPipe}));
}

TEST_F(RoutesTest, MismatchLeavesTheRunningKernelAndTheLogsAlone)
{
    world.errorOutput = "first\n";
    ASSERT_EQ(hub.handleStart({kernel.string(), kPipe}), "");
    // Output may arrive after the start has returned. Waiting for it here makes the unchanged log
    // at the end a meaningful check.
    ASSERT_TRUE(testing::eventually([&] { return hub.handleLogs() == "first\n"; }));

    const std::string other = fileDigest(impostor.string());
    EXPECT_EQ(hub.handleStart({impostor.string(), kPipe}),
        "The SHA256 hash of the program requesting execution is: " + other
            + ". The helper program only allows execution of applications with the SHA256 hash: "
            + hub.expectedDigest() + ".");
    // A missing file, a folder: the file's digest is empty, so the middle part is.
    const std::string emptyMiddle
        = "The SHA256 hash of the program requesting execution is: . The helper program "
          "only allows execution of applications with the SHA256 hash: "
        + hub.expectedDigest() + ".";
    EXPECT_EQ(hub.handleStart({(dir.path() / "missing").string(), kPipe}), emptyMiddle);
    EXPECT_EQ(hub.handleStart({dir.path().string(), kPipe}), emptyMiddle);

    // The single launch with no "terminate" after it shows that the digest is compared before the
    // running kernel is touched.
    EXPECT_EQ(world.eventsCopy(), (std::vector<std::string> {"launch " + kPipe}));
    EXPECT_EQ(hub.handleLogs(), "first\n");
}

TEST_F(RoutesTest, RefusedArgumentsAreLoggedAfterTheOldKernelWasStopped)
{
    const std::string nul = std::string("\\\\.\\pipe\\Vorlane\0Core_1", 24);
    struct Case {
        std::string arg;
        std::string reply;
    };
    const Case cases[] = {
        {nul, "nul byte found in provided data"},
        {"--config evil.yaml", kBadArgumentText},
        {"\\\\.\\pipe\\VorlaneCore_12345", kBadArgumentText},
    };
    // Each round first starts a good kernel, so there is one for the refused start to stop. This
    // differs from a digest mismatch, which leaves the old kernel running.
    for (const auto& c : cases) {
        ASSERT_EQ(hub.handleStart({kernel.string(), kPipe}), "");
        EXPECT_EQ(send("POST", "/start", startBody(kernel, c.arg)).body, c.reply);
        // The log keeps growing from round to round, so only its end is compared.
        EXPECT_TRUE(hub.handleLogs().ends_with(c.reply + "\n")) << hub.handleLogs();
        // Taken only after the hub calls, because the fake launcher and its children lock the same
        // mutex and would deadlock. It is released before the next round.
        std::lock_guard lock(world.mutex);
        EXPECT_EQ(world.alive, 0) << "no kernel may run after a refused start";
    }
}

TEST_F(RoutesTest, StartFailureTextIsRepliedAndCaptured)
{
    // The fake launcher returns this text before it records an event or counts a kernel, so there
    // is nothing for the later stop to end.
    world.failure = "Access is denied. (os error 5)";
    EXPECT_EQ(hub.handleStart({kernel.string(), kPipe}), world.failure);
    EXPECT_EQ(hub.handleLogs(), world.failure + "\n");
    EXPECT_EQ(hub.handleStop(), "");
}

TEST_F(RoutesTest, StopWaitsAtMostTheLimitAndKeepsTrackOfAKernelThatDidNotEnd)
{
    ASSERT_EQ(hub.handleStart({kernel.string(), kPipe}), "");
    world.neverEnds = true;
    // The 50 is the limit set in the fixture, so the two must change together.
    const std::string failure = "The kernel did not end within 50 ms after it was terminated";
    EXPECT_EQ(hub.handleStop(), failure);
    // A start must not lose the old kernel either: it refuses rather than start a second one.
    EXPECT_EQ(hub.handleStart({kernel.string(), kPipe}), failure);
    // From here a wait succeeds, so the next stop can finish with the kernel the hub has kept.
    world.neverEnds = false;
    EXPECT_EQ(hub.handleStop(), "");
    EXPECT_EQ(hub.handleStop(), "");
    // The three terminations belong to the failed stop, the refused start and the stop that
    // succeeded. The last stop found no kernel and added nothing.
    EXPECT_EQ(world.eventsCopy(),
        (std::vector<std::string> {"launch " + kPipe, "terminate", "terminate", "terminate", "ended"}));
}

TEST_F(RoutesTest, ConcurrentStartsAndStopsNeverRunTwoKernels)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 20; ++i) {
                // Adding the thread number shifts the pattern, so starts and stops mix: thread 0
                // stops at i = 0, 3, 6 and thread 1 at i = 2, 5, 8. In all there are 8 * 20 = 160
                // calls.
                if ((i + t) % 3 == 0)
                    hub.handleStop();
                else
                    hub.handleStart({kernel.string(), kPipe});
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // The last call to run may have been a start, so a final stop is needed before the live count
    // can be 0.
    hub.handleStop();
    std::lock_guard lock(world.mutex);
    // Exactly 1 also proves that at least one start succeeded.
    EXPECT_EQ(world.mostAlive, 1);
    EXPECT_EQ(world.alive, 0);
}

TEST_F(RoutesTest, LogsKeepEarlierKernelsLinesAndCutLongLines)
{
    world.errorOutput = "a\r\nb\n";
    ASSERT_EQ(hub.handleStart({kernel.string(), kPipe}), "");
    ASSERT_TRUE(testing::eventually([&] { return hub.handleLogs() == "a\n\nb\n"; })) << hub.handleLogs();
    // The first child got its own copy of the earlier text, so changing it here affects only the
    // next launch. The 100-byte line exceeds the limit by 36, the number passed to the cut mark
    // below.
    world.errorOutput = std::string(100, 'x') + "\nlast";
    ASSERT_EQ(hub.handleStart({kernel.string(), kPipe}), "");
    // Cut at the limit of 64 bytes, and saying so.
    const std::string expected
        = "a\n\nb\n\n" + std::string(64, 'x') + LineSplitter::cutMark(36) + "\n\nlast\n";
    // The second start adds to the log instead of clearing it, and "last" gains the line feed it
    // lacked.
    EXPECT_TRUE(testing::eventually([&] { return hub.handleLogs() == expected; })) << hub.handleLogs();
    EXPECT_EQ(send("GET", "/logs"), (HelperReply {200, "text/plain", expected}));
}

} // namespace
} // namespace quenzit::helper
