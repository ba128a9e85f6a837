// The kernel-event listener of the application root.
#include "action_fixture.h"

#include "core/kernel/core_event_manager.h"
#include "l10n/app_localizations.h"
#include "manager/core_manager.h"
#include "providers/run_state_holders.h"

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

// Hosts a CoreManager over the fixture's state and a real event manager on fake time. Tests call
// attach() first, then either send events through the event manager or call the handlers directly.
class Listener : public ActionFixture {
protected:
    void attach(bool openLogs = false)
    {
        createContainer();
        // The log switch is set before the manager exists, so the manager meets it as a starting
        // value and not as a change.
        state().notifier(appSettingProvider)->update([openLogs](AppSettingProps props) {
            props.openLogs = openLogs;
            return props;
        });
        // The foreground state is read through a callback, so a test can change the member resumed
        // after the manager is built.
        manager = std::make_unique<CoreManager>(
            CoreManager::Collaborators {state(), events, [this] { return resumed; }});
    }
    void TearDown() override
    {
        // The manager works on the container's state, so it goes before the base fixture is torn
        // down.
        manager.reset();
        ActionFixture::TearDown();
    }

    CoreEventManager events {timers, log.sink(), clock};
    std::unique_ptr<CoreManager> manager;
    bool resumed = true;
};

TEST_F(Listener, TheLogSwitchFiresAtOnceAndOnEveryChange)
{
    // No setting changes after the manager is built, so this startLog can come only from the
    // initial value; the update below then adds stopLog.
    attach(true);
    EXPECT_EQ(kernel.methods(), std::vector<ActionMethod> {ActionMethod::startLog});
    state().notifier(appSettingProvider)->update([](AppSettingProps props) {
        props.openLogs = false;
        return props;
    });
    EXPECT_EQ(kernel.methods(), (std::vector<ActionMethod> {ActionMethod::startLog, ActionMethod::stopLog}));
}

TEST_F(Listener, RegistersWithTheEventManagerWhileAttached)
{
    attach();
    events.sendEvent(CoreEvent {CoreEventType::loaded, "airport"});
    ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::getExternalProvider) == 1; }));
    // Destroying the manager must end its registration: the same event sent again leaves the count
    // at 1.
    manager.reset();
    events.sendEvent(CoreEvent {CoreEventType::loaded, "airport"});
    timers.advance(10ms);
    EXPECT_EQ(kernel.count(ActionMethod::getExternalProvider), 1u);
}

TEST_F(Listener, ABurstOfDelaysGivesOneGroupRefreshFiveSecondsAfterTheLast)
{
    attach();
    const auto start = clock.now();
    // The delays arrive at 0, 100, up to 1900 ms, and the loop ends at 2000 ms. Five seconds after
    // the last is 6900 ms, so 4899 ms more reaches 6899 with no refresh, and the next millisecond
    // brings it.
    for (int i = 0; i < 20; ++i) {
        manager->onDelay(Delay {"HK " + std::to_string(i), "http://t", 80});
        timers.advance(100ms);
    }
    // Only the group refresh is debounced; the delays themselves are all passed on, one for each
    // call.
    EXPECT_EQ(delays.size(), 20u);
    timers.advance(4899ms);
    EXPECT_TRUE(groupRefreshTimes.empty());
    timers.advance(1ms);
    ASSERT_EQ(groupRefreshTimes.size(), 1u);
    EXPECT_EQ(groupRefreshTimes[0] - start, 1900ms + 5000ms);

    manager->onLoaded("airport");
    timers.advance(5000ms);
    EXPECT_EQ(groupRefreshTimes.size(), 2u) << "provider reloads have their own debounce";
}

TEST_F(Listener, OnlyErrorLinesWithAPayloadAreShown)
{
    attach();
    // Each of the first two lines fails one condition: a warning with a payload, then an error
    // without one. Only the third meets both.
    manager->onLog(Log {LogLevel::warning, "slow", ""});
    manager->onLog(Log {LogLevel::error, "", ""});
    manager->onLog(Log {LogLevel::error, "dial tcp: refused", ""});
    EXPECT_EQ(host.notes, std::vector<std::string> {"dial tcp: refused"});
}

TEST_F(Listener, CrashActsOnlyWhileConnected)
{
    attach();
    // Being in the foreground decides only whether the user gets a note; the status change and the
    // shutdown are expected either way.
    for (const bool foreground : {true, false}) {
        bringKernelUp();
        host.notes.clear();
        resumed = foreground;
        manager->onCrash("panic: boom");
        EXPECT_EQ(state().read(coreStatusProvider), CoreStatus::disconnected);
        EXPECT_EQ(lifecycle.shutdowns, std::vector<bool> {false});
        EXPECT_EQ(host.notes.size(), foreground ? 1u : 0u);
    }

    // No kernel is up any more: another crash event changes nothing.
    lifecycle.shutdowns.clear();
    diagnostics.clear();
    host.notes.clear();
    // Connecting is not connected, so the crash leaves the status alone and shuts nothing down,
    // but it is still written to the diagnostics.
    state().notifier(coreStatusProvider)->setState(CoreStatus::connecting);
    manager->onCrash("core done");
    EXPECT_EQ(state().read(coreStatusProvider), CoreStatus::connecting);
    EXPECT_TRUE(lifecycle.shutdowns.empty());
    EXPECT_TRUE(host.notes.empty());
    EXPECT_EQ(diagnostics, std::vector<std::string> {"ERROR Core: crash message=core done"});
}

// A connected start whose kernel process ends: nothing listens on the mixed port any more, so the
// run ends at once (run time, figures, the statistics timer, the system proxy's started state),
// the user reads the catalogue's message instead of the kernel's words, and the dead kernel is
// asked nothing more.
TEST_F(Listener, AKernelLostWhileStartedEndsTheRunWithOneReadableMessage)
{
    attach();
    state().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    ASSERT_TRUE(state().read(networkSettingProvider).systemProxy);
    auto starting = startVoid(setup()->updateStatus(true, true));
    ASSERT_TRUE(settle([&] { return starting->done; }));
    // Lets the run time reach 2000 ms, so that its disappearance after the crash is a real change.
    timers.advance(2000ms);
    ASSERT_EQ(state().read(runTimeProvider), std::optional<std::int64_t>(2000));
    ASSERT_TRUE(state().read(proxyStateProvider).isStart);
    const int checks = state().read(checkIpNumProvider);
    // Forgets the start's own requests, so anything found in the list later was sent after the
    // kernel was lost.
    kernel.sent.clear();

    manager->onCrash("core done");
    EXPECT_EQ(state().read(coreStatusProvider), CoreStatus::disconnected);
    EXPECT_EQ(state().read(runTimeProvider), std::nullopt);
    EXPECT_FALSE(state().read(isStartProvider));
    EXPECT_FALSE(state().read(proxyStateProvider).isStart) << "the system proxy is cleared";
    EXPECT_TRUE(state().read(proxyStateProvider).systemProxy) << "the user's switch stays on";
    EXPECT_EQ(state().read(trafficsProvider)->size(), 0u);
    EXPECT_EQ(state().read(totalTrafficProvider), Traffic {});
    EXPECT_EQ(state().read(checkIpNumProvider), checks + 1);
    EXPECT_FALSE(setup()->statisticsTimerArmed());
    EXPECT_EQ(lifecycle.shutdowns, std::vector<bool> {false});
    EXPECT_EQ(host.notes, std::vector<std::string> {AppLocalizations().coreStopped().toStdString()});
    EXPECT_TRUE(log.contains(LogLevel::warning, "kernel lost: core done"));

    // Long enough for a statistics timer left armed to show itself by a request or a new run time.
    timers.advance(3000ms);
    EXPECT_TRUE(kernel.sent.empty()) << "no sampling and no listener stop sent to a dead kernel";
    EXPECT_EQ(state().read(runTimeProvider), std::nullopt);
}

// The kernel dies on the configuration it is given (start-up's start, then the restart the
// user's next press makes): the load's lost reply adds no second message, and no started state is
// left behind; each try fails once, without the app restarting the kernel by itself.
TEST_F(Listener, AKernelThatDiesOnTheLoadLeavesNoStartAndOneMessagePerTry)
{
    // Two tries share one manager. The first finds the status already connected and needs no
    // preload; its crash leaves the status disconnected, so the second has to bring a kernel up
    // through the preload answer below.
    attach();
    lifecycle.preloadAnswer = [this]() -> QCoro::Task<std::string> {
        kernel.connected = true;
        co_return std::string();
    };
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        host.notes.clear();
        lifecycle.shutdowns.clear();
        // Held before the start is asked, so the load is sure to be waiting when the crash comes.
        auto load = kernel.hold(ActionMethod::setupConfig);
        if (attempt == 1)
            state().notifier(coreStatusProvider)->setState(CoreStatus::connected);
        // Start-up's own start, then the user's press, which brings a new kernel up first.
        auto starting = startVoid(setup()->updateStatus(true, attempt == 1));
        // Time advances inside the condition because the start may wait on timers as well as on
        // replies. The load count runs on across the tries, so the second waits for a total of 2.
        ASSERT_TRUE(settle([&] {
            timers.advance(100ms);
            return kernel.count(ActionMethod::setupConfig) == std::size_t(attempt);
        }));
        EXPECT_EQ(state().read(runTimeProvider), std::optional<std::int64_t>(0))
            << "counts as started meanwhile";

        // The fake goes down before the crash is reported, so whatever the handler does already
        // meets a kernel that is not connected.
        kernel.connected = false;
        manager->onCrash("core done");
        // The shutdown releases the waiting load with no reply.
        load.complete(std::nullopt);
        ASSERT_TRUE(settle([&] { return starting->done; }));
        // Gives a leftover timer the chance to bring the run time back before the checks.
        timers.advance(2000ms);
        EXPECT_EQ(state().read(runTimeProvider), std::nullopt);
        EXPECT_FALSE(state().read(proxyStateProvider).isStart);
        EXPECT_FALSE(setup()->statisticsTimerArmed());
        EXPECT_EQ(host.notes, std::vector<std::string> {AppLocalizations().coreStopped().toStdString()});
        // The list is cleared at the start of each try, so the second try alone accounts for two
        // shutdowns, while the first has one.
        EXPECT_EQ(lifecycle.shutdowns, std::vector<bool>(std::size_t(attempt), false));
        EXPECT_EQ(lifecycle.preloads, attempt - 1) << "the app does not restart the kernel by itself";
        // Removes the scripted reply to the load before the next try holds that method again.
        kernel.replies.erase(ActionMethod::setupConfig);
    }
}

TEST_F(Listener, ChangedLiveSettingsAreLoggedAndSentEqualOnesAreNot)
{
    attach();
    state().notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
        config.socksPort = 7999; // not a live setting
        return config;
    });
    // Longer than the 600 ms within which the live change below is sent, so a count of zero means
    // the port change was ignored and not merely delayed.
    timers.advance(1000ms);
    EXPECT_EQ(kernel.count(ActionMethod::updateConfig), 0u);
    EXPECT_EQ(log.count("[GlobalModeDebug]"), 0u);

    // Three live settings change in one update and must give one request, not three.
    state().notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
        config.mode = Mode::global;
        config.tun.enable = true;
        config.mixedPort = 7891;
        return config;
    });
    // The log line is expected at once, before time moves, while the request is checked only after
    // the delay. Each pair shows old and new: the part after the slash stays "mixed" because only
    // the enable flag of tun changed.
    EXPECT_TRUE(log.contains(LogLevel::info,
        "[GlobalModeDebug] updateParamsProvider changed: mode=rule->global tun=false/mixed->true/mixed "
        "mixedPort=7890->7891"));
    EXPECT_NE(std::find(diagnostics.begin(), diagnostics.end(),
                  "TunSwitch: update params tun=false/mixed->true/mixed mode=rule->global"),
        diagnostics.end());
    timers.advance(600ms);
    EXPECT_EQ(kernel.count(ActionMethod::updateConfig), 1u);
}

TEST_F(Listener, ANewCurrentProfileIsSetUpAfterTheFrame)
{
    attach();
    state().notifier(initProvider)->setState(true);
    global().lastConfigDigest = "";
    state().notifier(currentProfileIdProvider)->setState(std::optional<std::int64_t>(8));
    // Changing the id sends nothing by itself; the setup waits for runFrame(), and settle() then
    // lets its asynchronous steps reach the kernel.
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 0u);
    runFrame();
    ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::setupConfig) == 1; }));
}

} // namespace
} // namespace quenzit::test
