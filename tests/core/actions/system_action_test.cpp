// Leaving the app or going to the tray, the exit sequence, the switches and the local address.
#include "app_shell_fixture.h"
#include "providers/layout_holders.h"

#include "providers/run_state_holders.h"

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

// Drives the system action through a recording shell and compares the platform calls it makes, in
// order, with the expected list. Each test sets up its container with createShellContainer before
// it touches state() or system(), since both depend on it. An action is started as a coroutine
// with startVoid, pumped with settle until its done flag is set, and then inspected through its
// error. Time moves only when a test advances the timers, so the deadline and the delay are
// checked to the millisecond.
class SystemActions : public ShellFixture {
protected:
    void setMinimizeOnExit(bool on)
    {
        // The updater receives the props by value, changes one field and returns them, so the
        // other app settings keep their values.
        state().notifier(appSettingProvider)->update([on](AppSettingProps props) {
            props.minimizeOnExit = on;
            return props;
        });
    }
    // Compares the whole text, so "exit: closing the window failed: window gone" does not count as
    // "exit".
    bool appLogged(const std::string& text) const
    {
        return std::any_of(
            log.lines.begin(), log.lines.end(), [&](const auto& line) { return line.second == text; });
    }
};

TEST_F(SystemActions, CloseRequestHidesExitsOrDoesNothingWhileBackIsBlocked)
{
    struct Case {
        const char* what;
        bool blocked;
        bool minimizeOnExit;
        std::vector<std::string> calls;
        // Also decides whether the "exit" line is expected: the row with 1 is the one that runs
        // the whole sequence.
        int kernelDestroys;
    };
    // The loop does not clear log.lines, so the row that logs "exit" stands last; an earlier place
    // could spoil the rows after it, which expect no such line.
    const Case cases[] = {
        {"blocked, minimise on", true, true, {}, 0},
        {"blocked, minimise off", true, false, {}, 0},
        {"minimise on: saved, then hidden; kernel, proxy and tray stay", false, true, {"save", "back"}, 0},
        {"minimise off: the whole exit", false, false, {"stopProxy", "destroyTray", "close", "exit"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.calls.clear();
        lifecycle.destroys = 0;
        createShellContainer();
        // Nothing lifts the block afterwards, so the later rows rely on the container being made
        // anew in each round.
        if (c.blocked)
            state().notifier(backBlockProvider)->backBlock();
        setMinimizeOnExit(c.minimizeOnExit);

        auto closing = startVoid(system()->handleBackOrExit());
        // An assertion, because the error below means nothing until the coroutine has ended.
        ASSERT_TRUE(settle([&] { return closing->done; }));
        EXPECT_FALSE(closing->error);
        EXPECT_EQ(shell.calls, c.calls);
        EXPECT_EQ(lifecycle.destroys, c.kernelDestroys);
        EXPECT_EQ(appLogged("exit"), c.kernelDestroys == 1);
    }
}

TEST_F(SystemActions, ARefusedSaveStillHides)
{
    // minimizeOnExit is not set here, so the test leans on its default leading to the hiding path.
    shell.saveAnswer = false;
    createShellContainer();
    auto closing = startVoid(system()->handleBackOrExit());
    ASSERT_TRUE(settle([&] { return closing->done; }));
    EXPECT_EQ(shell.calls, (std::vector<std::string> {"save", "back"}));
}

TEST_F(SystemActions, ExitEndsThreeSecondsAfterItBeganWhenNothingAnswers)
{
    // Has to be in place before handleExit asks for the proxy to be stopped; it keeps that request
    // waiting until complete is called.
    shell.heldStop.emplace();
    createShellContainer();
    auto exiting = startVoid(system()->handleExit());
    // Checked without settling first: destroyTray has gone out although stopProxy has not been
    // answered.
    EXPECT_EQ(shell.calls, (std::vector<std::string> {"stopProxy", "destroyTray"}))
        << "both requests go out together";

    timers.advance(2999ms);
    EXPECT_EQ(shell.count("exit"), 0u);
    timers.advance(1ms);
    EXPECT_EQ(shell.count("exit"), 1u) << "the deadline ends the process whatever the plug-in does";
    // The exit call came from the deadline; the coroutine itself still waits for the held answer.
    EXPECT_FALSE(exiting->done);

    // The plug-in answers at last: the stranded step ends.
    shell.heldStop->complete(std::optional<bool>(true));
    // Pumps the released coroutine so that it does not stay suspended when the test ends.
    settle([&] { return exiting->done; });
}

// A failing step is logged and the clean-up goes on: the window closes and the kernel stops even
// when the plug-in could not clear the system proxy.
TEST_F(SystemActions, AFailingStepIsLoggedTheRestStillRunsAndItIsRaisedAfterwards)
{
    struct Case {
        const char* what;
        bool stopFails;
        bool closeFails;
        const char* logged;
    };
    const Case cases[] = {
        {"StopProxy answered with an error", true, false,
            "exit: clearing the system proxy failed: PlatformException(ERROR, no proxy settings to restore)"},
        {"the window could not be closed", false, true, "exit: closing the window failed: window gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.calls.clear();
        // Both flags are assigned in every round, so the failure of one row cannot leak into the
        // next.
        shell.stopFails = c.stopFails;
        shell.closeFails = c.closeFails;
        lifecycle.destroys = 0;
        // Without this, lines logged by the first row could satisfy the log checks of the second.
        log.lines.clear();
        createShellContainer();
        auto exiting = startVoid(system()->handleExit());
        ASSERT_TRUE(settle([&] { return exiting->done; }));
        // The same four calls as in a clean exit: the failing call is recorded too, and those
        // after it still follow.
        EXPECT_EQ(shell.calls, (std::vector<std::string> {"stopProxy", "destroyTray", "close", "exit"}));
        EXPECT_EQ(lifecycle.destroys, 1) << "the kernel is stopped all the same";
        EXPECT_TRUE(log.contains(LogLevel::warning, c.logged));
        EXPECT_TRUE(appLogged("exit"));
        ASSERT_TRUE(exiting->error);
        EXPECT_THROW(std::rethrow_exception(exiting->error), std::runtime_error);

        // The sequence has already called exit once, and no time has passed in this round, so the
        // full 3000 ms reach the deadline and bring the count from 1 to 2.
        timers.advance(3000ms);
        EXPECT_EQ(shell.count("exit"), 2u) << "the deadline was armed and is never cancelled";
    }
}

TEST_F(SystemActions, TwoExitsAtOnceBothReachTheEnd)
{
    shell.heldStop.emplace();
    createShellContainer();
    // Both exits start before the answer arrives, so the single complete below has to release
    // both.
    auto first = startVoid(system()->handleExit());
    auto second = startVoid(system()->handleExit());
    shell.heldStop->complete(std::nullopt); // no answer from the plug-in is no failure
    ASSERT_TRUE(settle([&] { return first->done && second->done; }));
    EXPECT_FALSE(first->error);
    EXPECT_FALSE(second->error);
    // The timers stand still here, so both calls come from the two sequences and not from a
    // deadline. Concurrent exits are not merged into one.
    EXPECT_EQ(shell.count("exit"), 2u);
    EXPECT_EQ(lifecycle.destroys, 2);
}

TEST_F(SystemActions, SwitchesFlipOneFieldAndSaySo)
{
    createShellContainer();
    const Config before = state().read(configProvider);

    // The system proxy is switched twice and ends where it began, while the other two are switched
    // once and end inverted.
    system()->updateSystemProxy();
    system()->updateTun();
    system()->updateAutoLaunch();
    system()->updateSystemProxy();

    const Config after = state().read(configProvider);
    EXPECT_EQ(after.networkProps.systemProxy, before.networkProps.systemProxy);
    EXPECT_EQ(after.patchClashConfig.tun.enable, !before.patchClashConfig.tun.enable);
    EXPECT_EQ(after.appSettingProps.autoLaunch, !before.appSettingProps.autoLaunch);
    // Takes over just the two fields that were meant to change, so a change to any other field
    // breaks the comparison.
    Config expected = before;
    expected.patchClashConfig.tun.enable = after.patchClashConfig.tun.enable;
    expected.appSettingProps.autoLaunch = after.appSettingProps.autoLaunch;
    EXPECT_EQ(after, expected) << "nothing else changes";
    // Four calls leave three lines: updateAutoLaunch reports nothing here. The from values also
    // pin the starting state, proxy on and TUN off.
    EXPECT_EQ(diagnostics,
        (std::vector<std::string> {"ProxySwitch: toggle system proxy from=true to=false",
            "TunSwitch: toggle tun from=false to=true",
            "ProxySwitch: toggle system proxy from=false to=true"}));
}

TEST_F(SystemActions, ViewHidesAVisibleWindowAndShowsAHiddenOne)
{
    createShellContainer();
    for (const bool visible : {true, false}) {
        shell.visible = visible;
        shell.calls.clear();
        auto toggling = startVoid(system()->updateVisible());
        ASSERT_TRUE(settle([&] { return toggling->done; }));
        EXPECT_EQ(shell.calls, std::vector<std::string> {visible ? "hide" : "show"});
        EXPECT_EQ(shell.visible, !visible);
    }
}

TEST_F(SystemActions, LocalAddressReadsNoneForThreeHundredMilliseconds)
{
    createShellContainer();
    // A known address is put in first, so reading none afterwards proves that the refresh cleared
    // it.
    state().notifier(localIpProvider)->setState(std::string("10.0.0.1"));
    auto refreshing = startVoid(system()->updateLocalIp());
    // Read before any settling: the address is cleared before the coroutine first waits.
    EXPECT_EQ(state().read(localIpProvider), std::nullopt);
    timers.advance(299ms);
    EXPECT_EQ(state().read(localIpProvider), std::nullopt);
    // 299 + 1 completes the 300 ms; the new address may still need the settle below to arrive.
    timers.advance(1ms);
    ASSERT_TRUE(settle([&] { return refreshing->done; }));
    EXPECT_EQ(state().read(localIpProvider), std::optional<std::string>("192.168.1.20"));
}

} // namespace
} // namespace quenzit::test
