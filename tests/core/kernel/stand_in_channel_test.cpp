// The channel through the real pipe-server library to the stand-in kernel.
#include "stand_in_fixture.h"

#include "core/kernel/pipe_name.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <algorithm>
#include <cctype>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

TEST_F(StandInKernel, ThePipeNameKeepsItsFormAndServesEveryKernelRestart)
{
    // The name must be the fixed prefix followed by one to four digits without a leading zero: 0,
    // 7 and 9999 pass, while 07 and 10000 fail.
    const std::string name = windowsPipeName();
    const std::string prefix = "\\\\.\\pipe\\VorlaneCore_";
    ASSERT_EQ(name.substr(0, prefix.size()), prefix);
    const std::string number = name.substr(prefix.size());
    // The emptiness test comes first because number[0] is read further along the same condition.
    // The cast to unsigned char in the lambda matters too, since std::isdigit is undefined for
    // negative values.
    EXPECT_TRUE(!number.empty() && number.size() <= 4 && (number == "0" || number[0] != '0')
        && std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
        << name;
    EXPECT_EQ(windowsPipeName(), name) << "drawn once per run";
    EXPECT_EQ(pipeNameFor(0), "\\\\.\\pipe\\VorlaneCore_0");
    EXPECT_EQ(pipeNameFor(9999), "\\\\.\\pipe\\VorlaneCore_9999");

    // One service instance serves both rounds; only the kernel process is replaced. The second
    // round therefore shows that the same pipe accepts a new client after the first has gone.
    startService(name);
    for (int round = 0; round < 2; ++round) {
        startKernel();
        ASSERT_TRUE(waitConnected()) << "round " << round;
        EXPECT_EQ(kernel->arguments(), QStringList {QString::fromStdString(name)});
        // A full round trip in each round proves that calls are answered after the reconnect, not
        // merely that a connection exists. A fresh kernel reports that it is not initialised.
        EXPECT_TRUE(await(start(controller->isInit())) == false);
        stopKernel();
        // stopKernel already pumps until the disconnect but drops the result, so the assertion
        // here is what makes a lost disconnect fail the test.
        ASSERT_TRUE(pump([&] { return !service->isConnected(); }));
    }
    EXPECT_EQ(service->transport().pipeName(), name);
}

TEST_F(StandInKernel, AKernelThatNeverConnectsGivesNullAfterTenSecondsAndReceivesNothing)
{
    startService();
    // The kernel process runs but stays off the pipe, so the call has to wait for a connection and
    // only its time-out can end it.
    startKernel({{"neverConnect", true}});
    auto outcome = start(controller->getTraffic(false));
    // The limit is checked on both sides: at 9999 ms the call still waits, and one more
    // millisecond makes 10000 and ends it.
    timers.advance(9999ms);
    EXPECT_FALSE(outcome->done);
    timers.advance(1ms);
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(*outcome->value, Traffic {});
    EXPECT_TRUE(log.contains(LogLevel::error, "Invoke pre getTraffic timeout "));
    // The call expired before the channel was up, so it must not have been sent at all.
    EXPECT_TRUE(requests().empty());
}

TEST_F(StandInKernel, AMissingReplyGivesTheNeutralValueAtTheCallsOwnLimit)
{
    startService();
    startKernel({{"methods", {{"asyncTestDelay", {{"noReply", true}}}}}});
    ASSERT_TRUE(waitConnected());
    auto delay = start(controller->getDelay("http://test/generate_204", "HK 01"));
    // The clock may move only after the kernel has logged the request; otherwise the test could
    // measure the wait for a connection instead of the wait for a reply.
    ASSERT_TRUE(waitRequests(1));
    // This call has a limit of 6 seconds: it is pending at 5999 ms and done at 6000. Its neutral
    // value keeps the name and address asked for and sets the delay to -1.
    timers.advance(5999ms);
    EXPECT_FALSE(delay->done);
    timers.advance(1ms);
    ASSERT_TRUE(delay->done);
    EXPECT_EQ(*delay->value, (Delay {"HK 01", "http://test/generate_204", -1}));
}

TEST_F(StandInKernel, ShutdownReleasesEveryWaitingCallAtOnce)
{
    startService();
    startKernel({{"methods", {{"getProxies", {{"noReply", true}}}, {"getTraffic", {{"noReply", true}}}}}});
    ASSERT_TRUE(waitConnected());
    auto proxies = start(controller->getProxies());
    auto traffic = start(controller->getTraffic(true));
    // Both requests must have reached the kernel first, so that clearCompleter is tested on calls
    // that wait for a reply rather than for a connection.
    ASSERT_TRUE(waitRequests(2));
    EXPECT_FALSE(proxies->done || traffic->done);
    // The clock stands still in this test, so only this call can release the two. Both are checked
    // straight afterwards without pumping, which requires their tasks to finish inside the call.
    service->clearCompleter();
    ASSERT_TRUE(proxies->done && traffic->done);
    EXPECT_TRUE(proxies->value->all.empty());
    EXPECT_EQ(*traffic->value, Traffic {});
}

TEST_F(StandInKernel, AKernelCrashIsReportedAsCoreDone)
{
    startService();
    RecordingListener listener;
    events->addListener(&listener);
    startKernel();
    ASSERT_TRUE(waitConnected());
    auto crash = startVoid(controller->crash());
    ASSERT_TRUE(pump([&] { return !service->isConnected(); }));
    // The disconnect can be seen before the listener has heard of it, so the reports are awaited
    // separately.
    ASSERT_TRUE(pump([&] { return listener.calls.size() >= 2; }));
    // The order is part of the check: the kernel's own crash message comes first, then the report
    // made for the ended core.
    EXPECT_EQ(listener.calls, (std::vector<std::string> {"crash:crash requested", "crash:core done"}));
    EXPECT_TRUE(service->shutdownCompleter().isCompleted());
    // The crash call is still open when its kernel dies. It is awaited here so that its task is
    // finished, and any error rethrown, before the test ends.
    await(crash);
    // The listener is a local variable while the event manager belongs to the fixture and lives
    // longer, so it has to be taken off before it goes out of scope.
    events->removeListener(&listener);
}

// The call ends as soon as its wrong reply arrives, with the neutral answer, not at its time-out:
// the hand-driven timers never move here.
TEST_F(StandInKernel, AReplyOfTheWrongKindEndsItsCallAtOnce)
{
    startService();
    startKernel({{"methods", {{"startListener", {{"wrongKind", true}}}}}});
    ASSERT_TRUE(waitConnected());
    auto started = start(controller->startListener());
    ASSERT_TRUE(waitRequests(1));
    EXPECT_FALSE(await(started));
    EXPECT_TRUE(log.contains(LogLevel::error, "Failed to parse transport data: the reply to startListener#"));
}

TEST_F(StandInKernel, LargeRepliesAreDecodedOnAWorkerAndStillDispatched)
{
    startService();
    // The reply is padded to 2 MiB to push it over the size at which decoding moves to a worker.
    // The control sets the key rule while the caller reads rules, so the key is renamed on the
    // way.
    startKernel({{"methods",
        {{"getConfig", {{"padTo", 2 * 1024 * 1024}, {"reply", {{"rule", {"MATCH,DIRECT"}}}}}}}}});
    ASSERT_TRUE(waitConnected());
    auto config = start(controller->getConfig(7));
    const Json value = await(config);
    EXPECT_EQ(value["rules"], Json({"MATCH,DIRECT"}));
    EXPECT_EQ(service->decodeCounts().workerDecodes, 1u);
}

// Start-up's group refresh over a kernel that garbles its proxies report twenty times in a row,
// naming the call each time: short replies and long ones (read on a worker), each an unterminated
// text the parser would quote whole, while the kernel reports connections and log lines and
// another call waits. Each refresh ends as soon as its reply is in, with no groups, and the
// hand-driven clock never moves: none waited for its limit. Every reply is logged as it comes, in
// a line that does not carry it.
TEST_F(StandInKernel, GarbledRepliesNamingTheirCallEndItAtOnceEveryTime)
{
    constexpr int kRounds = 20;
    startService();
    Json garbled = Json::array();
    for (int round = 0; round < kRounds; ++round) {
        // The last string is never closed, so the text is invalid JSON although the call's id can
        // still be found near its start.
        Json control = {{"raw", R"({"id":"{id}", "garbage)"}};
        // Odd rounds are padded to twice the worker threshold, giving ten short and ten long
        // replies in turn.
        if (round % 2)
            control["padTo"] = 2 * CoreService::kWorkerDecodeThreshold;
        garbled.push_back(std::move(control));
    }
    startKernel({{"liveConnections", 2000}, {"logLinesPerSecond", 2000},
        {"methods", {{"getProxies", garbled}, {"getTraffic", {{"noReply", true}}}}}});
    ASSERT_TRUE(waitConnected());
    controller->startLog();
    ASSERT_TRUE(await(start(controller->startListener())));
    auto bystander = start(controller->getTraffic(false));

    // The baseline is taken after start-up, so that only decodes made during the rounds are
    // counted.
    const auto workerDecodes = service->decodeCounts().workerDecodes;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A healthy call runs beside each garbled one and must still get its own reply.
        auto connections = start(controller->getConnections());
        auto groups
            = start(controller->getProxiesGroups(ProxiesSortType::none, {}, {}, "http://test/generate_204"));
        EXPECT_TRUE(await(groups).empty());
        await(connections);
    }
    const std::vector<Json> received = requests();
    // Exactly one getProxies request per round shows that a garbled reply does not make the
    // refresh ask again.
    EXPECT_EQ(std::count_if(received.begin(), received.end(),
                  [](const Json& request) { return request.value("method", "") == "getProxies"; }),
        kRounds);
    EXPECT_FALSE(bystander->done) << "only the calls the replies name end";
    // The count is exact: one failure line per garbled reply, and none from the connection reports
    // or log lines passing at the same time.
    EXPECT_EQ(log.count("Failed to parse transport data: "), std::size_t(kRounds));
    for (const auto& [level, line] : log.lines)
        EXPECT_LT(line.size(), 1000u) << "a line as long as the reply: " << line.substr(0, 200);
    // Ten long replies guarantee at least ten worker decodes. The bound is not exact because other
    // large messages may be decoded there as well.
    EXPECT_GE(service->decodeCounts().workerDecodes - workerDecodes, std::uint64_t(kRounds / 2));
    // The kernel never answers the waiting traffic call, so it has to be released by hand before
    // it can be awaited.
    service->clearCompleter();
    EXPECT_EQ(await(bystander), Traffic {});
}

} // namespace
} // namespace quenzit::test

namespace quenzit::test {
namespace {

TEST(StandInKernelControl, WritesStandardErrorAndCrashesAtStartWhenAsked)
{
    ensureQtApp();
    QProcess kernel;
    // The control is given here as JSON text in the variable itself, whereas the fixture puts the
    // path of a control file there.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUENZIT_KERNEL_CONTROL"),
        QString::fromStdString(
            Json {{"stderr", {"first line", "second line"}}, {"crashAtStart", true}}.dump()));
    kernel.setProcessEnvironment(env);
    kernel.start(QStringLiteral(QUENZIT_TEST_KERNEL_PATH), {QStringLiteral("/nonexistent/pipe")});
    ASSERT_TRUE(kernel.waitForFinished(30000));
    EXPECT_EQ(kernel.exitStatus(), QProcess::CrashExit);
    // Both lines must arrive although the process crashes, so they have to be written out before
    // it goes down.
    EXPECT_EQ(kernel.readAllStandardError(), "first line\nsecond line\n");
}

TEST(StandInKernelControl, WantsExactlyOneArgument)
{
    ensureQtApp();
    QProcess kernel;
    kernel.start(QStringLiteral(QUENZIT_TEST_KERNEL_PATH), {});
    ASSERT_TRUE(kernel.waitForFinished(30000));
    EXPECT_EQ(kernel.exitCode(), 2);
}

} // namespace
} // namespace quenzit::test
