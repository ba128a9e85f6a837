// A client killed with the system proxy set must not leave the machine pointing at a dead port:
// the next start clears what it left, and only that.
#include "common/system/shell_stand_ins.h"
#include "core/startup/system_proxy_leftover.h"
#include "probe_process.h"
#include "proxy_stand_in_fixture.h"

#include "await_task.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace quenzit::test {
namespace {

using testkit::awaitTask;

// Each test stages the earlier session in a real child process and plays the next start here
// through clearLeftover(). The two sides meet only in what the stand keeps on disk: the proxy
// state, the mark and the record of calls.
class LeftoverProcessTest : public ::testing::Test {
protected:
    // The probe runs with the same control, so its plug-in keeps the same system proxy.
    int runProbe(const char* mode, bool waitForKill)
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(shell::kControlVariable), stand.controlPath());
        Probe probe({QString::fromLatin1(mode), stand.folder.path(), QStringLiteral("7890")}, environment);
        // The kill waits for "proxy on"; sooner, it could land before there is anything to leave
        // behind. The -1 is no exit code, and the callers that kill ignore it.
        if (waitForKill) {
            EXPECT_TRUE(probe.waitFor("proxy on")) << probe.output().constData();
            probe.killHard();
            return -1;
        }
        EXPECT_TRUE(probe.waitForExit());
        return probe.exitCode();
    }

    void clearLeftover()
    {
        // Reader and leftover are built anew on each call, so a second call cannot rely on what
        // the first one remembered.
        StandInSystemProxyReader reader(stand.control);
        SystemProxyLeftover leftover(*stand.proxy, reader,
            {[this](LogLevel, const std::string& text) { stand.appLog.push_back(text); },
                [](DiagnosticLogLevel, std::string_view, std::string_view) {}});
        awaitTask(leftover.clear());
    }

    long stops() const
    {
        // The total runs over the whole test and includes stops sent by the probe, so tests
        // compare it with an earlier value.
        const auto calls = stand.proxyCalls();
        return std::count(calls.begin(), calls.end(), "StopProxy");
    }

    StandInFixture stand;
};

TEST_F(LeftoverProcessTest, AKilledClientsProxyIsClearedAtTheNextStart)
{
    runProbe("proxy-on", true);
    ASSERT_EQ(stand.systemProxy(), (shell::StandInSystemProxy {true, "127.0.0.1:7890", {"localhost"}}));
    ASSERT_TRUE(QFileInfo::exists(stand.markPath()));
    ASSERT_EQ(stops(), 0);

    clearLeftover();
    EXPECT_EQ(stops(), 1);
    EXPECT_EQ(stand.systemProxy(), shell::StandInSystemProxy {});
    EXPECT_FALSE(QFileInfo::exists(stand.markPath()));

    clearLeftover();
    EXPECT_EQ(stops(), 1) << "once cleared, a later start sends nothing";
}

TEST_F(LeftoverProcessTest, AfterACleanStopNothingIsSent)
{
    EXPECT_EQ(runProbe("proxy-cycle", false), 0);
    // This one stop is the probe's own; the same count after clearLeftover() shows that the clear
    // added none.
    ASSERT_EQ(stops(), 1);
    EXPECT_FALSE(QFileInfo::exists(stand.markPath()));

    clearLeftover();
    EXPECT_EQ(stops(), 1);
}

TEST_F(LeftoverProcessTest, AProxySetSinceByAnyoneElseStaysAndOnlyTheMarkGoes)
{
    // The last case keeps the address the probe set, so matching the server text alone would
    // wrongly send a stop.
    const shell::StandInSystemProxy others[] = {
        {true, "10.1.2.3:8080", {}}, // another program's proxy
        {true, "127.0.0.1:1080", {}}, // a local proxy on another port
        {false, "127.0.0.1:7890", {}}, // the user switched it off by hand
    };
    for (const auto& other : others) {
        runProbe("proxy-on", true);
        // Overwriting the state after the kill leaves the mark in place beside a proxy it no
        // longer describes.
        shell::writeSystemProxyState(stand.statePath(), other);
        const long before = stops();

        clearLeftover();
        EXPECT_EQ(stops(), before) << other.server;
        EXPECT_EQ(stand.systemProxy(), other);
        EXPECT_FALSE(QFileInfo::exists(stand.markPath())) << other.server;
    }
}

TEST_F(LeftoverProcessTest, AStopThatIsNotConfirmedKeepsTheMarkForTheNextStart)
{
    runProbe("proxy-on", true);
    // With this answer the stop is still sent and counted, but not confirmed, so the count rises
    // to 1 while the mark stays.
    stand.writeControl({{"StopProxy", {{"answer", false}}}});

    clearLeftover();
    EXPECT_EQ(stops(), 1);
    EXPECT_TRUE(QFileInfo::exists(stand.markPath()));
    EXPECT_NE(std::find(stand.appLog.begin(), stand.appLog.end(),
                  "clearing the leftover system proxy answered false"),
        stand.appLog.end());

    // Empty control takes the false answer away, and the kept mark makes the next clear try again,
    // which brings the count to 2.
    stand.writeControl({});
    clearLeftover();
    EXPECT_EQ(stops(), 2);
    EXPECT_FALSE(QFileInfo::exists(stand.markPath()));
}

} // namespace
} // namespace quenzit::test
