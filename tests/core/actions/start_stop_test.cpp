// Starting and stopping proxying, the initial status, the kernel restart and the mode actions.
#include "action_fixture.h"

#include "core/startup/http_routing.h"
#include "fake_shell.h"
#include "l10n/app_localizations.h"
#include "manager/holder_stream.h"
#include "manager/proxy_manager.h"
#include "providers/network_detection.h"
#include "providers/run_state_holders.h"
#include "state/stream_controller.h"

#include <QFile>
#include <QUrl>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

class StartStop : public ActionFixture {
protected:
    std::optional<std::int64_t> runTime() { return state().read(runTimeProvider); }
    std::size_t samples() { return state().read(trafficsProvider)->size(); }
    bool connected() { return state().read(isConnectedProvider); }
    // Whether the system proxy would be set now (the setting is on by default).
    bool systemProxyOn() { return state().read(proxyStateProvider).isStart; }
    int checkIpNum() { return state().read(checkIpNumProvider); }

    // The kernel's error reply with its message, for a reply held back until then.
    static std::optional<ActionResult> refusal(ActionMethod method, const std::string& message)
    {
        ActionResult result = ScriptedKernel::result(method, message);
        result.code = ResultType::error;
        return result;
    }

    // Started with the initial flag and the kernel's reply in.
    void startedWithInit()
    {
        auto starting = startVoid(setup()->updateStatus(true, true));
        ASSERT_TRUE(settle([&] { return starting->done; }));
        ASSERT_TRUE(setup()->statisticsTimerArmed());
    }
};

TEST_F(StartStop, StartWithTheInitialFlagLoadsThenListensAndSamplesEverySecond)
{
    createContainer();
    auto reply = kernel.hold(ActionMethod::setupConfig);
    auto starting = startVoid(setup()->updateStatus(true, true));

    EXPECT_FALSE(global().needInitialStatus);
    EXPECT_EQ(kernel.methods(),
        (std::vector<ActionMethod> {ActionMethod::setupConfig, ActionMethod::getTraffic,
            ActionMethod::getTotalTraffic, ActionMethod::startListener}))
        << "the start handler runs once the load request is out, before its reply";
    EXPECT_EQ(runTime(), 0);
    EXPECT_TRUE(setup()->startTime().has_value());
    EXPECT_FALSE(starting->done);
    EXPECT_TRUE(state().read(isStartProvider));
    EXPECT_FALSE(connected()) << "nothing loaded until the kernel accepts the configuration";
    EXPECT_FALSE(systemProxyOn());

    reply.complete(ScriptedKernel::result(ActionMethod::setupConfig, ""));
    ASSERT_TRUE(settle([&] { return starting->done; }));
    EXPECT_TRUE(connected());
    EXPECT_TRUE(systemProxyOn());
    EXPECT_EQ(groupRefreshes, 1);
    EXPECT_EQ(providers.syncs, 1);
    EXPECT_EQ(global().lastConfigDigest, std::optional<std::string>(""));

    timers.advance(1000ms);
    EXPECT_EQ(runTime(), 1000);
    EXPECT_EQ(samples(), 2u);
    timers.advance(3000ms);
    EXPECT_EQ(runTime(), 4000);
    EXPECT_EQ(samples(), 5u);
    EXPECT_EQ(state().read(totalTrafficProvider), (Traffic {1, 2}));
}

TEST_F(StartStop, StopClearsTheFiguresAndBumpsTheIpCheckStartedOrNot)
{
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started ? "started" : "not started");
        kernel.sent.clear();
        createContainer();
        if (started)
            startedWithInit();
        const int before = checkIpNum();
        kernel.sent.clear();

        auto stopping = startVoid(setup()->updateStatus(false));
        ASSERT_TRUE(settle([&] { return stopping->done; }));
        EXPECT_EQ(kernel.methods(),
            (std::vector<ActionMethod> {ActionMethod::stopListener, ActionMethod::resetTraffic}));
        EXPECT_EQ(samples(), 0u);
        EXPECT_EQ(state().read(totalTrafficProvider), Traffic {});
        EXPECT_EQ(runTime(), std::nullopt);
        EXPECT_EQ(checkIpNum(), before + 1);
        EXPECT_FALSE(setup()->startTime());
        timers.advance(3000ms);
        EXPECT_EQ(samples(), 0u) << "no timer left ticking";
    }
}

TEST_F(StartStop, StartWhileStartedKeepsTheStartTimeAndOneTimerThenAppliesSilently)
{
    createContainer();
    state().notifier(initProvider)->setState(true);
    startedWithInit();
    timers.advance(5000ms);
    const auto startTime = setup()->startTime();
    const std::size_t before = samples();

    const std::size_t loads = kernel.count(ActionMethod::setupConfig);
    auto held = kernel.hold(ActionMethod::setupConfig);
    auto starting = startVoid(setup()->updateStatus(true));
    ASSERT_TRUE(settle([&] { return starting->done; }));
    EXPECT_EQ(setup()->startTime(), startTime);
    EXPECT_EQ(runTime(), 5000);
    EXPECT_EQ(lifecycle.shutdowns.size(), 0u) << "a connected kernel is not restarted";

    timers.advance(599ms);
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), loads);
    timers.advance(1ms);
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), loads + 1) << "a forced apply 600 ms after the start";
    EXPECT_FALSE(state().read(loadingProvider(LoadingTag::proxies))) << "silent";
    held.complete(ScriptedKernel::result(ActionMethod::setupConfig, ""));

    timers.advance(400ms);
    EXPECT_EQ(samples(), before + 2) << "one sample at the start, one per second from one timer";
}

TEST_F(StartStop, PausedStartCountsWithoutTheListener)
{
    suspended = true;
    createContainer();
    startedWithInit();
    timers.advance(2000ms);
    EXPECT_EQ(kernel.count(ActionMethod::startListener), 0u);
    EXPECT_EQ(runTime(), 2000);
}

// A start whose apply fails ends not connected when the kernel has no configuration to run on,
// whichever way it was asked for, and goes on with the one it has otherwise; the user is told once
// what failed and how it ended, as a status message. Nothing loaded never counts as connected, so
// the system proxy is never set, not even for a moment while the kernel refuses; a failure of the
// load itself stops the listener it started.
TEST_F(StartStop, AFailedStartEndsNotConnectedUnlessAnEarlierConfigurationIsLoaded)
{
    struct Case {
        const char* name;
        bool isInit;
        bool loadedBefore;
        bool refusedLoad; // else the kernel cannot parse the profile
        bool started;
        std::string note;
    };
    const std::string parse = "yaml: line 3: mapping values are not allowed";
    const std::string refusal = "proxy group Seeded: no proxies";
    const Case cases[] = {
        {"start-up's start, nothing loaded", true, false, false, false,
            "Not connected. The profile's file is not a valid configuration: " + parse},
        {"a start, nothing loaded", false, false, false, false,
            "Not connected. The profile's file is not a valid configuration: " + parse},
        {"a start, the load refused", false, false, true, false,
            "Not connected. The core refused the configuration: " + refusal},
        {"a start over a loaded configuration", false, true, false, true,
            "Still on the previous configuration. The profile's file is not a valid configuration: " + parse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshCase();
        state().notifier(initProvider)->setState(true);
        if (c.loadedBefore) {
            auto loading = startVoid(setup()->applyProfile(SetupAction::ApplyOptions {true, {}, true}));
            ASSERT_TRUE(settle([&] { return loading->done; }));
            ASSERT_TRUE(setup()->hasLoadedConfig());
            kernel.sent.clear();
        }
        if (c.refusedLoad)
            kernel.answer(ActionMethod::setupConfig, refusal);
        else
            kernel.refuse(ActionMethod::getConfig, parse);
        bool systemProxySet = systemProxyOn();
        auto watching = state().listen(
            proxyStateProvider, [&](const auto&, const ProxyState& next) { systemProxySet |= next.isStart; });

        auto starting = startVoid(setup()->updateStatus(true, c.isInit));
        ASSERT_TRUE(settle([&] { return starting->done; }));
        timers.advance(1000ms);
        ASSERT_TRUE(settle([&] { return true; }));

        EXPECT_FALSE(starting->error);
        EXPECT_EQ(host.notes, std::vector<std::string> {c.note});
        EXPECT_EQ(runTime().has_value(), c.started);
        EXPECT_EQ(setup()->statisticsTimerArmed(), c.started);
        EXPECT_EQ(
            kernel.count(ActionMethod::startListener) > kernel.count(ActionMethod::stopListener), c.started)
            << "no listener is left running without a configuration";
        EXPECT_EQ(systemProxySet, c.started) << "the system proxy follows a loaded configuration only";
        EXPECT_EQ(connected(), c.started);
        EXPECT_EQ(host.dialogs, 0) << "told as a status message, no dialog";
        EXPECT_TRUE(
            log.contains(LogLevel::warning, "apply failed ===> " + c.note.substr(c.note.find(". ") + 2)));
        watching.close();
    }
}

// While a start applies the profile (a script may run for seconds) it counts as started: the tray
// offers "Stop", and choosing it stops the start; the start handler never follows.
TEST_F(StartStop, ToggleDuringAPendingStartStopsAndTheStartHandlerNeverFollows)
{
    for (const bool isInit : {true, false}) {
        SCOPED_TRACE(isInit ? "start-up's start" : "a start with nothing loaded");
        kernel.sent.clear();
        kernel.replies.clear();
        profile = Profile::normal("p");
        profile->id = 5;
        auto parsed = kernel.hold(ActionMethod::getConfig);
        createContainer();
        state().notifier(initProvider)->setState(!isInit);
        auto starting = startVoid(setup()->updateStatus(true, isInit));
        EXPECT_EQ(runTime(), 0) << "started while the profile is applied";
        EXPECT_TRUE(state().read(trayStateProvider).isStart) << "the tray offers the stop";
        EXPECT_FALSE(state().read(trayStateProvider).connected) << "with the stopped icon";
        EXPECT_FALSE(systemProxyOn());

        state().notifier(commonActionProvider)->updateStart();
        ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::resetTraffic) == 1; }));
        EXPECT_EQ(runTime(), std::nullopt);
        EXPECT_EQ(kernel.count(ActionMethod::stopListener), 1u);

        parsed.complete(ScriptedKernel::result(ActionMethod::getConfig,
            Json {{"proxies", Json::array()}, {"proxy-groups", Json::array()}, {"rules", Json::array()}}));
        ASSERT_TRUE(settle([&] { return starting->done; }));
        EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u) << "the apply loads, on the same kernel";
        EXPECT_EQ(kernel.count(ActionMethod::startListener), 0u) << "the stop wins";
        EXPECT_FALSE(setup()->statisticsTimerArmed());
        EXPECT_EQ(runTime(), std::nullopt);
        EXPECT_FALSE(systemProxyOn());
        EXPECT_TRUE(host.notes.empty());
    }
}

// A start that must first install the helper service for TUN: the installation succeeds, the
// kernel restarts through the helper, and the restart carries the start through to a connection.
TEST_F(StartStop, APendingStartThatInstallsTheHelperEndsStartedAfterTheRestart)
{
    profile = Profile::normal("p");
    profile->id = 5;
    writeProfileFile(5);
    int authorizeCalls = 0;
    services.authorizeCore = [&authorizeCalls]() -> QCoro::Task<AuthorizeCode> {
        co_return authorizeCalls++ == 0 ? AuthorizeCode::success : AuthorizeCode::none;
    };
    createContainer();
    state().notifier(initProvider)->setState(true);
    state().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    state().notifier(patchClashConfigProvider)->update([](PatchClashConfig config) {
        config.tun.enable = true;
        return config;
    });

    auto starting = startVoid(setup()->updateStatus(true));
    ASSERT_TRUE(settle([&] {
        timers.advance(100ms);
        return starting->done && connected() && setup()->statisticsTimerArmed();
    }));
    EXPECT_EQ(lifecycle.shutdowns, std::vector<bool> {true}) << "restarted through the helper";
    EXPECT_EQ(authorizeCalls, 2);
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u) << "loaded once, by the restart";
    EXPECT_EQ(kernel.count(ActionMethod::startListener), 1u);
    EXPECT_TRUE(runTime().has_value());
    EXPECT_TRUE(systemProxyOn());
    EXPECT_TRUE(host.notes.empty());
}

// The kernel goes away while a start applies: the run ends as the loss says (the crash handler
// told the user), the start does not come back when the apply ends, and the apply sends nothing
// more: its load would otherwise wait for, and reach, the next kernel.
TEST_F(StartStop, AKernelLostDuringAPendingStartEndsIt)
{
    profile = Profile::normal("p");
    profile->id = 5;
    auto parsed = kernel.hold(ActionMethod::getConfig);
    createContainer();
    state().notifier(initProvider)->setState(true);
    state().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    auto starting = startVoid(setup()->updateStatus(true));
    ASSERT_EQ(runTime(), 0);

    kernel.connected = false;
    state().notifier(coreActionProvider)->kernelEnded("core done", false);
    EXPECT_EQ(runTime(), std::nullopt);
    EXPECT_EQ(state().read(runPhaseProvider), RunPhase::stopped);
    parsed.complete(ScriptedKernel::result(ActionMethod::getConfig,
        Json {{"proxies", Json::array()}, {"proxy-groups", Json::array()}, {"rules", Json::array()}}));
    ASSERT_TRUE(settle([&] { return starting->done; }));
    timers.advance(2000ms);

    EXPECT_FALSE(starting->error);
    EXPECT_EQ(runTime(), std::nullopt);
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 0u);
    EXPECT_EQ(kernel.count(ActionMethod::startListener), 0u);
    EXPECT_FALSE(setup()->statisticsTimerArmed());
    EXPECT_FALSE(connected());
    EXPECT_TRUE(host.notes.empty()) << "the loss was told already";
}

// Start chosen while start-up's own apply runs (auto-run off, a script taking its time): the start
// takes that apply's outcome. The script runs once; the system proxy and the connected words
// wait for the listener the kernel was asked to start on the loaded configuration; a failure is
// told once, as the end of the start.
TEST_F(StartStop, AStartAskedDuringStartUpsApplyTakesItsOutcomeAndConnectsOnceTheKernelListens)
{
    const std::string parse = "yaml: line 3: mapping values are not allowed";
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the apply fails" : "the apply loads");
        freshCase();
        global().needInitialStatus = true;
        FakeSystemProxy proxy;
        ProxyManager proxyManager(holderStream(state(), proxyStateProvider, true), proxy);
        auto parsed = kernel.hold(ActionMethod::getConfig); // the script runs
        auto listening = kernel.hold(ActionMethod::startListener);
        auto initial = startVoid(setup()->initStatus());
        ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::getConfig) == 1; }));

        // What the tray's Start does before start-up has ended.
        state().notifier(commonActionProvider)->updateStart();
        ASSERT_TRUE(settle([&] { return runTime() == 0; }));
        EXPECT_TRUE(state().read(trayStateProvider).isStart) << "the tray offers the stop";
        EXPECT_FALSE(state().read(trayStateProvider).connected);

        if (fails) {
            parsed.complete(refusal(ActionMethod::getConfig, parse));
        } else {
            parsed.complete(ScriptedKernel::result(ActionMethod::getConfig,
                Json {{"proxies", Json::array()}, {"proxy-groups", Json::array()},
                    {"rules", Json::array({"MATCH,DIRECT"})}}));
        }
        ASSERT_TRUE(settle([&] { return initial->done; }));
        if (!fails) {
            ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::startListener) == 1; }));
            EXPECT_FALSE(connected()) << "not before the kernel answers that it listens";
            EXPECT_EQ(proxy.texts(), std::vector<std::string> {"stop"});
            listening.complete(ScriptedKernel::result(ActionMethod::startListener, true));
            ASSERT_TRUE(settle([&] { return connected(); }));
            ASSERT_TRUE(settle([&] { return proxy.texts().size() == 2; }));
            EXPECT_EQ(proxy.texts().back().rfind("start 7890", 0), 0u) << proxy.texts().back();
        }
        timers.advance(2000ms);
        ASSERT_TRUE(settle([&] { return true; }));

        EXPECT_EQ(kernel.count(ActionMethod::getConfig), 1u) << "the script ran once";
        EXPECT_EQ(kernel.count(ActionMethod::setupConfig), fails ? 0u : 1u);
        EXPECT_EQ(kernel.count(ActionMethod::startListener), fails ? 0u : 1u);
        EXPECT_EQ(runTime().has_value(), !fails);
        EXPECT_EQ(connected(), !fails);
        if (fails) {
            EXPECT_EQ(proxy.texts(), std::vector<std::string> {"stop"}) << "the system proxy was never set";
            EXPECT_EQ(host.notes,
                std::vector<std::string> {
                    "Not connected. The profile's file is not a valid configuration: " + parse})
                << "told once, as the end of the start";
        } else {
            const auto methods = kernel.methods();
            const auto load = std::find(methods.begin(), methods.end(), ActionMethod::setupConfig);
            const auto listen = std::find(methods.begin(), methods.end(), ActionMethod::startListener);
            EXPECT_LT(load, listen) << "the listener starts on the loaded configuration";
            EXPECT_TRUE(host.notes.empty());
        }
    }
}

// The system proxy as a manager of it sends it, and the app's own requests' route, through a
// kernel restart (the helper service just installed, or the user restarting the kernel) of a
// connected session: set throughout, as the user relies on it. A restart that connects again
// keeps it; one that ends not connected clears it and tells the user.
TEST_F(StartStop, ARestartOfAConnectedSessionKeepsTheSystemProxySetUntilItEndsNotConnected)
{
    enum class End { connects, profileRefused, kernelWillNotStart };
    struct Case {
        const char* name;
        End end;
    };
    const std::string parse = "yaml: line 3: mapping values are not allowed";
    for (const Case& c : {Case {"connects again", End::connects},
             Case {"the new kernel cannot parse the profile", End::profileRefused},
             Case {"the kernel cannot be started again", End::kernelWillNotStart}}) {
        SCOPED_TRACE(c.name);
        kernel.sent.clear();
        kernel.replies.clear();
        host.notes.clear();
        lifecycle.shutdowns.clear();
        lifecycle.preloadAnswer = []() -> QCoro::Task<std::string> { co_return std::string(); };
        createContainerWithProfile();
        state().notifier(initProvider)->setState(true);
        state().notifier(coreStatusProvider)->setState(CoreStatus::connected);
        state().notifier(networkSettingProvider)->update([](NetworkProps props) {
            props.bypassDomain = {"localhost"};
            return props;
        });
        FakeSystemProxy proxy;
        ProxyManager proxyManager(holderStream(state(), proxyStateProvider, true), proxy);
        const auto routes = stateHttpOverrides(state());
        const QUrl download(QStringLiteral("https://sub.example.test/p.yaml"));
        startedWithInit();
        ASSERT_TRUE(connected());
        ASSERT_EQ(proxy.texts(), (std::vector<std::string> {"stop", "start 7890 [localhost]"}));
        kernel.sent.clear();

        // The new kernel comes up when the test says, and its apply runs the script meanwhile.
        Completer<bool> kernelUp;
        lifecycle.preloadAnswer = [kernelUp, &c]() -> QCoro::Task<std::string> {
            co_await kernelUp.future();
            if (c.end == End::kernelWillNotStart)
                throw std::runtime_error("sc: access denied");
            co_return std::string();
        };
        auto parsed = kernel.hold(ActionMethod::getConfig);
        auto restarting = startVoid(state().notifier(coreActionProvider)->restartCore());
        EXPECT_FALSE(connected()) << "the connected words show a start under way";
        EXPECT_TRUE(state().read(isStartProvider));
        EXPECT_FALSE(state().read(trayStateProvider).connected);
        EXPECT_TRUE(state().read(proxyStateProvider).isStart);
        EXPECT_EQ(routes->handleFindProxy(download), QStringLiteral("PROXY localhost:7890"))
            << "the app's own requests stay on the proxy too";
        kernelUp.complete(true);
        ASSERT_TRUE(settle([&] {
            timers.advance(100ms);
            return restarting->done || kernel.count(ActionMethod::getConfig) == 1;
        }));
        if (c.end != End::kernelWillNotStart) {
            EXPECT_EQ(proxy.texts().size(), 2u) << "nothing sent while the new kernel runs the script";
        }
        if (c.end == End::connects) {
            parsed.complete(ScriptedKernel::result(ActionMethod::getConfig,
                Json {{"proxies", Json::array()}, {"proxy-groups", Json::array()},
                    {"rules", Json::array({"MATCH,DIRECT"})}}));
        } else if (c.end == End::profileRefused) {
            parsed.complete(refusal(ActionMethod::getConfig, parse));
        }
        ASSERT_TRUE(settle([&] { return restarting->done; }));
        timers.advance(2000ms);
        ASSERT_TRUE(settle([&] { return proxy.pending() == 0 && proxyManager.queued() == 0; }));

        EXPECT_FALSE(restarting->error);
        // A failed bring-up stops what it started, too.
        EXPECT_EQ(lifecycle.shutdowns,
            (c.end == End::kernelWillNotStart ? std::vector<bool> {true, false} : std::vector<bool> {true}));
        const bool connects = c.end == End::connects;
        EXPECT_EQ(connected(), connects);
        EXPECT_EQ(runTime().has_value(), connects);
        EXPECT_EQ(
            kernel.count(ActionMethod::startListener) > kernel.count(ActionMethod::stopListener), connects)
            << "no listener left running on the new kernel unless connected";
        if (connects) {
            EXPECT_EQ(proxy.texts(), (std::vector<std::string> {"stop", "start 7890 [localhost]"}))
                << "the system proxy stayed set";
            EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u);
            EXPECT_TRUE(host.notes.empty());
        } else {
            EXPECT_EQ(proxy.texts(), (std::vector<std::string> {"stop", "start 7890 [localhost]", "stop"}))
                << "cleared once the restart ended not connected";
            EXPECT_EQ(routes->handleFindProxy(download), QStringLiteral("DIRECT"));
            const std::string told = c.end == End::profileRefused
                ? "Not connected. The profile's file is not a valid configuration: " + parse
                : AppLocalizations().coreStopped().toStdString();
            EXPECT_EQ(host.notes, std::vector<std::string> {told});
        }
    }
}

// The kernel dies while the apply that follows a start on a loaded configuration runs the
// script. The run ends with the kernel, and so does its apply: nothing of it reaches the kernel
// that the next Start brings up, which is initialised before anything is loaded; that start tells
// no refusal and ends connected.
TEST_F(StartStop, AfterTheKernelsLossDuringTheFollowingApplyTheNextStartConnectsCleanly)
{
    createContainerWithProfile();
    state().notifier(initProvider)->setState(true);
    state().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    auto loading = startVoid(setup()->applyProfile(SetupAction::ApplyOptions {.force = true}));
    ASSERT_TRUE(settle([&] { return loading->done && setup()->hasLoadedConfig(); }));
    auto starting = startVoid(setup()->updateStatus(true));
    ASSERT_TRUE(settle([&] { return starting->done && connected(); }));

    auto parsed = kernel.hold(ActionMethod::getConfig); // the script runs
    timers.advance(600ms);
    ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::getConfig) == 2; }));
    kernel.connected = false;
    state().notifier(coreActionProvider)->kernelEnded("core done", false);
    EXPECT_EQ(state().read(runPhaseProvider), RunPhase::stopped);
    EXPECT_FALSE(systemProxyOn());
    parsed.complete(ScriptedKernel::result(ActionMethod::getConfig,
        Json {{"proxies", Json::array()}, {"proxy-groups", Json::array()},
            {"rules", Json::array({"MATCH,DIRECT"})}}));
    timers.advance(6000ms);
    ASSERT_TRUE(settle([&] { return true; }));
    const std::size_t before = kernel.sent.size();
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u) << "the ended run's apply loads nothing";

    // The next Start: the kernel is restarted, initialised, then given the configuration.
    QDir().mkpath(paths.homeDirPath());
    for (const char* name : {"GEOIP.metadb", "GEOIP.dat", "GEOSITE.dat", "ASN.mmdb"}) {
        QFile geo(QDir(paths.homeDirPath()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(geo.open(QIODevice::WriteOnly));
    }
    lifecycle.preloadAnswer = [this]() -> QCoro::Task<std::string> {
        kernel.connected = true;
        co_return std::string();
    };
    kernel.answer(ActionMethod::getIsInit, false);
    auto again = startVoid(setup()->updateStatus(true));
    EXPECT_EQ(state().read(runPhaseProvider), RunPhase::starting) << "shown at once";
    ASSERT_TRUE(settle([&] {
        timers.advance(100ms);
        return again->done && connected();
    }));
    const std::vector<ActionMethod> all = kernel.methods();
    const std::vector<ActionMethod> after(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    const auto initialise = std::find(after.begin(), after.end(), ActionMethod::initClash);
    const auto load = std::find(after.begin(), after.end(), ActionMethod::setupConfig);
    ASSERT_NE(initialise, after.end());
    ASSERT_NE(load, after.end());
    EXPECT_EQ(after.front(), ActionMethod::getIsInit) << "the new kernel's first request";
    EXPECT_LT(initialise, load);
    EXPECT_EQ(std::count(after.begin(), after.end(), ActionMethod::setupConfig), 1);
    EXPECT_TRUE(host.notes.empty()) << testing::PrintToString(host.notes);
    EXPECT_TRUE(systemProxyOn());
}

// With the kernel down and slow to come up, a Start shows starting at once, and asking again (the
// home's power control, the hotkey) waits for that start instead of restarting the kernel twice.
TEST_F(StartStop, AStartWhileTheKernelIsDownShowsStartingAtOnceAndRestartsItOnce)
{
    createContainerWithProfile();
    state().notifier(initProvider)->setState(true);
    kernel.connected = false;
    Completer<bool> kernelUp;
    lifecycle.preloadAnswer = [this, kernelUp]() -> QCoro::Task<std::string> {
        co_await kernelUp.future();
        kernel.connected = true;
        co_return std::string();
    };
    auto first = startVoid(setup()->updateStatus(true));
    EXPECT_EQ(state().read(runPhaseProvider), RunPhase::starting);
    EXPECT_TRUE(state().read(trayStateProvider).isStart) << "the tray offers the stop";
    EXPECT_FALSE(state().read(trayStateProvider).connected);
    EXPECT_EQ(runTime(), 0);
    auto second = startVoid(setup()->updateStatus(true));
    timers.advance(3000ms);
    settle([] { return true; });
    EXPECT_EQ(lifecycle.preloads, 1);

    kernelUp.complete(true);
    ASSERT_TRUE(settle([&] {
        timers.advance(100ms);
        return first->done && second->done;
    }));
    EXPECT_TRUE(connected());
    EXPECT_EQ(lifecycle.preloads, 1);
    EXPECT_EQ(lifecycle.shutdowns.size(), 1u);
    EXPECT_EQ(kernel.count(ActionMethod::getIsInit), 1u);
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u);
    EXPECT_EQ(kernel.count(ActionMethod::startListener), 1u);
}

// A Start while an apply is under way (after a subscription download, or leaving the override
// page) takes that apply's outcome: the script runs once for both, and no second apply follows.
TEST_F(StartStop, AStartDuringAnyApplyUnderWayJoinsIt)
{
    for (const bool loadedBefore : {true, false}) {
        SCOPED_TRACE(loadedBefore ? "the kernel holds a configuration" : "nothing loaded yet");
        kernel.sent.clear();
        kernel.replies.clear();
        createContainerWithProfile();
        state().notifier(initProvider)->setState(true);
        if (loadedBefore) {
            auto loading = startVoid(setup()->applyProfile(SetupAction::ApplyOptions {.force = true}));
            ASSERT_TRUE(settle([&] { return loading->done; }));
            kernel.sent.clear();
        }
        auto parsed = kernel.hold(ActionMethod::getConfig);
        setup()->applyProfileDebounce(true, true); // what a subscription download asks
        timers.advance(600ms);
        ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::getConfig) == 1; }));

        state().notifier(commonActionProvider)->updateStart();
        ASSERT_TRUE(settle([&] { return runTime() == 0; }));
        EXPECT_FALSE(connected()) << "not on the configuration being replaced";
        parsed.complete(ScriptedKernel::result(ActionMethod::getConfig,
            Json {{"proxies", Json::array()}, {"proxy-groups", Json::array()},
                {"rules", Json::array({"MATCH,DIRECT"})}}));
        ASSERT_TRUE(settle([&] { return connected(); }));
        timers.advance(2000ms);
        ASSERT_TRUE(settle([&] { return true; }));

        EXPECT_EQ(kernel.count(ActionMethod::getConfig), 1u) << "the script ran once";
        EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u);
        const auto methods = kernel.methods();
        EXPECT_LT(std::find(methods.begin(), methods.end(), ActionMethod::setupConfig),
            std::find(methods.begin(), methods.end(), ActionMethod::startListener))
            << "the listener starts on the new configuration";
        EXPECT_TRUE(host.notes.empty());
    }
}

// However late the kernel answers that it listens, the IP check is asked once the session is
// connected, when the app's own requests go through the proxy; none is asked while nothing
// listens, when it would go direct.
TEST_F(StartStop, TheIpCheckFollowsTheConnectionNotTheLoad)
{
    createContainerWithProfile();
    std::vector<bool> routedAtAsk;
    auto watching = state().listen(checkIpNumProvider,
        [&](const auto&, const int&) { routedAtAsk.push_back(state().read(isRoutedProvider)); });
    auto listening = kernel.hold(ActionMethod::startListener);
    auto starting = startVoid(setup()->updateStatus(true, true));
    ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::startListener) == 1; }));
    timers.advance(1500ms);
    ASSERT_TRUE(settle([&] { return groupRefreshes == 1; }));
    EXPECT_TRUE(routedAtAsk.empty()) << "loaded, but nothing listens yet";
    listening.complete(ScriptedKernel::result(ActionMethod::startListener, true));
    ASSERT_TRUE(settle([&] { return starting->done; }));
    EXPECT_EQ(routedAtAsk, std::vector<bool> {true});
    watching.close();
}

TEST_F(StartStop, InitialStatusActsOncePerProcess)
{
    struct Case {
        const char* name;
        bool needInitial;
        bool autoRun;
        std::string line;
        std::size_t loads;
        std::size_t listens;
    };
    for (const Case& c : {Case {"cancelled", false, true, "init status cancel", 0, 0},
             Case {"apply only", true, false, "init status", 1, 0},
             Case {"auto-run", true, true, "init status", 1, 1}}) {
        SCOPED_TRACE(c.name);
        kernel.sent.clear();
        log.lines.clear();
        createContainer();
        global().needInitialStatus = c.needInitial;
        global().lastConfigDigest.reset();
        state().notifier(appSettingProvider)->update([&](AppSettingProps props) {
            props.autoRun = c.autoRun;
            return props;
        });
        auto running = startVoid(setup()->initStatus());
        ASSERT_TRUE(settle([&] { return running->done; }));
        EXPECT_TRUE(log.contains(LogLevel::info, c.line));
        EXPECT_EQ(kernel.count(ActionMethod::setupConfig), c.loads);
        EXPECT_EQ(kernel.count(ActionMethod::startListener), c.listens);
    }
    auto again = startVoid(setup()->initStatus());
    ASSERT_TRUE(settle([&] { return again->done; }));
    EXPECT_EQ(log.lines.back().second, "init status cancel") << "the first start used it up";
}

TEST_F(StartStop, FullSetupOnlyOnceInitialised)
{
    createContainer();
    state().notifier(delayDataSourceProvider)->setDelay(Delay {"HK", "http://t", 80});
    setup()->fullSetup();
    timers.advance(1000ms);
    EXPECT_TRUE(kernel.sent.empty());
    EXPECT_FALSE(state().read(delayDataSourceProvider)->empty());

    state().notifier(initProvider)->setState(true);
    global().lastConfigDigest = "";
    setup()->fullSetup();
    EXPECT_TRUE(state().read(delayDataSourceProvider)->empty());
    EXPECT_EQ(state().read(logsProvider)->maxLength(), 500);
    EXPECT_EQ(state().read(requestsProvider)->maxLength(), 500);
    ASSERT_TRUE(settle([&] { return groupRefreshes == 1; }));
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u) << "forced although nothing changed";
}

// A sign-in that imports a subscription while the start-up apply runs makes a profile current
// whose own setup is dropped (not initialised yet): the start-up apply must follow with it.
TEST_F(StartStop, ProfileMadeCurrentDuringTheStartUpApplyIsAppliedAfterIt)
{
    struct Case {
        const char* name;
        bool changeProfile;
        bool askAnotherApply;
        std::size_t loads;
    };
    for (const Case& c : {Case {"profile made current", true, false, 2},
             Case {"a later apply asked: it reads the new profile itself", true, true, 2},
             Case {"profile unchanged", false, false, 1}}) {
        SCOPED_TRACE(c.name);
        kernel.sent.clear();
        log.lines.clear();
        profile.reset();
        createContainer();
        global().needInitialStatus = true;
        auto reply = kernel.hold(ActionMethod::setupConfig);
        kernel.answer(ActionMethod::setupConfig, "");
        auto starting = startVoid(setup()->initStatus());
        ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::setupConfig) == 1; }));

        if (c.changeProfile) {
            profile = Profile::normal("imported");
            profile->id = 7;
            setup()->fullSetup(); // what the current-profile listener does: dropped before init
        }
        std::shared_ptr<Outcome<bool>> later;
        if (c.askAnotherApply)
            later = startVoid(setup()->applyProfile(SetupAction::ApplyOptions {true, {}, true}));
        reply.complete(ScriptedKernel::result(ActionMethod::setupConfig, ""));
        ASSERT_TRUE(settle([&] { return starting->done && (!later || later->done); }));
        timers.advance(5000ms);
        runFrame();
        ASSERT_TRUE(settle([&] { return true; }));

        EXPECT_EQ(starting->error, nullptr);
        EXPECT_EQ(kernel.count(ActionMethod::setupConfig), c.loads);
        EXPECT_TRUE(log.contains(LogLevel::info, "setup ===> null"));
        std::string lastSetup;
        for (const auto& line : log.lines)
            if (line.second.rfind("setup ===> ", 0) == 0)
                lastSetup = line.second;
        EXPECT_EQ(lastSetup, c.changeProfile ? "setup ===> 7" : "setup ===> null")
            << "the last setup is of the profile current at the end";
    }
}

TEST_F(StartStop, ModeActions)
{
    createContainer();
    const int before = checkIpNum();
    setup()->changeMode(Mode::rule);
    EXPECT_TRUE(groupNames.empty());
    setup()->changeMode(Mode::global);
    EXPECT_EQ(groupNames, std::vector<std::string> {"GLOBAL"});
    EXPECT_EQ(checkIpNum(), before + 2);
    EXPECT_EQ(state().read(patchClashConfigProvider).mode, Mode::global);

    for (const auto& [from, to] : std::vector<std::pair<Mode, Mode>> {
             {Mode::rule, Mode::global}, {Mode::global, Mode::direct}, {Mode::direct, Mode::rule}}) {
        setup()->changeMode(from);
        state().notifier(commonActionProvider)->updateMode();
        EXPECT_EQ(state().read(patchClashConfigProvider).mode, to);
    }
}

TEST_F(StartStop, IpCheckOnlyWhenNoneHasAResultOrRuns)
{
    createContainer();
    struct Case {
        bool loading;
        bool result;
        bool asks;
    };
    for (const Case& c : {Case {true, false, false}, Case {false, true, false}, Case {false, false, true}}) {
        NetworkDetectionState detection;
        detection.isLoading = c.loading;
        if (c.result)
            detection.ipInfo = IpInfo {};
        state().notifier(networkDetectionProvider)->setState(detection);
        const int before = checkIpNum();
        setup()->tryCheckIp();
        EXPECT_EQ(checkIpNum(), before + (c.asks ? 1 : 0)) << c.loading << c.result;
    }
}

TEST_F(StartStop, RestartWaitsForTheOldKernelOnlyWhenOneWasConnected)
{
    for (const CoreStatus before : {CoreStatus::disconnected, CoreStatus::connected}) {
        SCOPED_TRACE(std::string(enumName(before)));
        lifecycle.shutdowns.clear();
        diagnostics.clear();
        kernel.sent.clear();
        createContainer();
        state().notifier(coreStatusProvider)->setState(before);
        auto restarting = startVoid(state().notifier(coreActionProvider)->restartCore());
        EXPECT_EQ(state().read(coreStatusProvider), CoreStatus::connecting);
        ASSERT_TRUE(settle([&] {
            timers.advance(100ms);
            return restarting->done;
        }));
        EXPECT_EQ(lifecycle.shutdowns, std::vector<bool> {before == CoreStatus::connected});
        EXPECT_EQ(state().read(coreStatusProvider), CoreStatus::connected);
        EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u) << "not started: a forced apply";
        EXPECT_EQ(kernel.count(ActionMethod::startListener), 0u);
        const std::string isUser = before == CoreStatus::connected ? "true" : "false";
        EXPECT_EQ(diagnostics.front(), "Core: restart start startAfterRestart=false");
        EXPECT_NE(std::find(diagnostics.begin(), diagnostics.end(),
                      "Core: shutdown before restart done isUser=" + isUser),
            diagnostics.end());
        EXPECT_EQ(diagnostics.back(), "Core: restart done");
    }
}

TEST_F(StartStop, TryStartCoreRestartsOnlyADisconnectedKernel)
{
    createContainer();
    auto connected = start(state().notifier(coreActionProvider)->tryStartCore());
    ASSERT_TRUE(connected->done);
    EXPECT_FALSE(*connected->value);
    EXPECT_TRUE(lifecycle.shutdowns.empty());

    kernel.connected = false;
    auto starting = startVoid(setup()->updateStatus(true));
    ASSERT_TRUE(settle([&] {
        timers.advance(100ms);
        return starting->done;
    }));
    EXPECT_EQ(lifecycle.shutdowns.size(), 1u);
    EXPECT_EQ(kernel.count(ActionMethod::startListener), 1u) << "the restart starts with the initial flag";
    EXPECT_TRUE(runTime().has_value());
}

TEST_F(StartStop, ConfigurationFileIsPrivate)
{
    createContainer();
    startedWithInit();
    QFile file(paths.configFilePath());
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(
        file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions {});
}

// The app ends while the kernel has not yet answered "startListener": after a start, or at the end
// of the on-demand pause. The exit ends the run first, so the late answer (or its release by the
// kernel's shutdown) moves nothing: the system proxy stays off, and no start follows the exit.
TEST_F(StartStop, TheExitEndsTheRunBeforeAListenerAnswerStillToCome)
{
    for (const bool atPauseEnd : {false, true}) {
        SCOPED_TRACE(atPauseEnd ? "at the pause's end" : "after a start");
        kernel.sent.clear();
        kernel.replies.clear();
        suspended = false;
        createContainerWithProfile();
        FakeSystemProxy proxy;
        ProxyManager proxyManager(holderStream(state(), proxyStateProvider, true), proxy);
        std::optional<ScriptedKernel::Reply> listening;
        if (atPauseEnd) {
            startedWithInit();
            ASSERT_TRUE(connected());
            suspended = true;
            ASSERT_TRUE(setup()->suspendChanged(true));
            auto pausing = startVoid(setup()->settlePause(true));
            ASSERT_TRUE(settle([&] { return pausing->done; }));
            suspended = false;
            listening = kernel.hold(ActionMethod::startListener);
            auto resuming = startVoid(setup()->settlePause(false));
            ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::startListener) == 2; }));
        } else {
            listening = kernel.hold(ActionMethod::startListener);
            auto starting = startVoid(setup()->updateStatus(true, true));
            ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::startListener) == 1; }));
        }
        ASSERT_FALSE(systemProxyOn());
        const std::size_t requests = proxy.texts().size();

        auto exiting = startVoid(setup()->endRun(SetupAction::RunEnd::exit));
        EXPECT_EQ(state().read(runPhaseProvider), RunPhase::stopped);
        // Released by the kernel's shutdown, as the exit's destroy does: no answer, and no run.
        listening->complete(std::nullopt);
        auto again = startVoid(setup()->updateStatus(true));
        ASSERT_TRUE(settle([&] { return again->done; }));
        timers.advance(2000ms);
        ASSERT_TRUE(settle([&] { return true; }));

        EXPECT_EQ(state().read(runPhaseProvider), RunPhase::stopped);
        EXPECT_FALSE(systemProxyOn());
        const std::vector<std::string> texts = proxy.texts();
        for (std::size_t i = requests; i < texts.size(); ++i)
            EXPECT_EQ(texts[i].rfind("start", 0), std::string::npos) << "set again after the exit";
        EXPECT_EQ(runTime(), std::nullopt);
        EXPECT_TRUE(log.contains(LogLevel::info, "listener request ended after its run: nothing routed"));
    }
}

// A stop while a restart brings the new kernel up sends that kernel nothing: no "stopListener" or
// "resetTraffic" reaches it ahead of its initialisation, and no listener after it.
TEST_F(StartStop, AStopDuringARestartSendsTheNewKernelNothing)
{
    createContainerWithProfile();
    state().notifier(initProvider)->setState(true);
    state().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    startedWithInit();
    Completer<bool> kernelUp;
    lifecycle.preloadAnswer = [kernelUp]() -> QCoro::Task<std::string> {
        co_await kernelUp.future();
        co_return std::string();
    };
    auto restarting = startVoid(state().notifier(coreActionProvider)->restartCore());
    ASSERT_EQ(state().read(runPhaseProvider), RunPhase::reconnecting);
    kernel.sent.clear();

    auto stopping = startVoid(setup()->updateStatus(false));
    ASSERT_TRUE(settle([&] { return stopping->done; }));
    EXPECT_EQ(state().read(runPhaseProvider), RunPhase::stopped);
    EXPECT_TRUE(kernel.sent.empty()) << "nothing for a kernel not yet up";
    kernelUp.complete(true);
    ASSERT_TRUE(settle([&] {
        timers.advance(100ms);
        return restarting->done;
    }));
    const auto methods = kernel.methods();
    ASSERT_FALSE(methods.empty());
    EXPECT_EQ(methods.front(), ActionMethod::getIsInit);
    for (const ActionMethod method :
        {ActionMethod::stopListener, ActionMethod::startListener, ActionMethod::resetTraffic})
        EXPECT_EQ(kernel.count(method), 0u) << enumName(method);
    EXPECT_FALSE(systemProxyOn());
}

// Start pressed while a restart applies the profile on its new kernel (one no run asked for, as
// after installing the helper service or the dashboard's restart): the start takes that apply's
// outcome. The script runs once, the configuration loads once, and the listener follows it.
TEST_F(StartStop, AStartDuringARestartsOwnApplyTakesItsOutcome)
{
    createContainerWithProfile();
    state().notifier(initProvider)->setState(true);
    state().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    auto parsed = kernel.hold(ActionMethod::getConfig);
    auto restarting = startVoid(state().notifier(coreActionProvider)->restartCore());
    ASSERT_TRUE(settle([&] {
        timers.advance(100ms);
        return kernel.count(ActionMethod::getConfig) == 1;
    }));

    state().notifier(commonActionProvider)->updateStart();
    ASSERT_TRUE(settle([&] { return runTime() == 0; }));
    parsed.complete(ScriptedKernel::result(ActionMethod::getConfig,
        Json {{"proxies", Json::array()}, {"proxy-groups", Json::array()},
            {"rules", Json::array({"MATCH,DIRECT"})}}));
    ASSERT_TRUE(settle([&] { return restarting->done && connected(); }));
    timers.advance(2000ms);
    ASSERT_TRUE(settle([&] { return true; }));

    EXPECT_EQ(lifecycle.preloads, 1) << "one restart";
    EXPECT_EQ(kernel.count(ActionMethod::getConfig), 1u) << "the script ran once";
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u);
    const auto methods = kernel.methods();
    EXPECT_LT(std::find(methods.begin(), methods.end(), ActionMethod::setupConfig),
        std::find(methods.begin(), methods.end(), ActionMethod::startListener));
    EXPECT_TRUE(host.notes.empty());
}

// Start chosen while start-up's apply runs a slow script, with a download's apply queued behind
// it: the start connects once start-up's apply has loaded, not once the queued one is through.
TEST_F(StartStop, AStartDuringAnApplyConnectsWhenThatApplyLoadsNotAfterOneQueuedBehindIt)
{
    createContainerWithProfile();
    global().needInitialStatus = true;
    auto startUps = kernel.hold(ActionMethod::getConfig);
    auto downloads = kernel.hold(ActionMethod::getConfig);
    auto initial = startVoid(setup()->initStatus());
    ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::getConfig) == 1; }));
    state().notifier(initProvider)->setState(true);
    setup()->applyProfileDebounce(true, true); // what a subscription download asks
    timers.advance(600ms);

    state().notifier(commonActionProvider)->updateStart();
    ASSERT_TRUE(settle([&] { return runTime() == 0; }));
    startUps.complete(ScriptedKernel::result(ActionMethod::getConfig,
        Json {{"proxies", Json::array()}, {"proxy-groups", Json::array()},
            {"rules", Json::array({"MATCH,DIRECT"})}}));
    ASSERT_TRUE(settle([&] { return connected(); })) << "waits for the queued apply's script";
    EXPECT_EQ(kernel.count(ActionMethod::getConfig), 2u) << "the queued apply has begun";
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u);
    downloads.complete(ScriptedKernel::result(ActionMethod::getConfig,
        Json {{"proxies", Json::array()}, {"proxy-groups", Json::array()},
            {"rules", Json::array({"MATCH,DIRECT"})}}));
    ASSERT_TRUE(settle([&] { return initial->done && kernel.count(ActionMethod::setupConfig) == 2; }));
    EXPECT_TRUE(connected());
    EXPECT_TRUE(host.notes.empty());
}

// A restart no start asked for (the dashboard's) whose kernel cannot be brought up tells the user
// that the core stopped, rather than an error in the kernel's words, and leaves nothing started.
TEST_F(StartStop, ARestartNobodysStartAskedForThatFailsSaysTheCoreStopped)
{
    createContainerWithProfile();
    state().notifier(initProvider)->setState(true);
    state().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    lifecycle.preloadAnswer = []() -> QCoro::Task<std::string> {
        co_return std::string("Core stopped before it connected (exit code 2)");
    };
    kernel.connected = false;
    auto restarting = startVoid(state().notifier(coreActionProvider)->restartCore());
    ASSERT_TRUE(settle([&] {
        timers.advance(100ms);
        return restarting->done;
    }));
    EXPECT_FALSE(restarting->error);
    EXPECT_EQ(host.notes, std::vector<std::string> {AppLocalizations().coreStopped().toStdString()});
    EXPECT_EQ(state().read(runPhaseProvider), RunPhase::stopped);
    EXPECT_EQ(state().read(coreStatusProvider), CoreStatus::disconnected);
    EXPECT_EQ(kernel.count(ActionMethod::getIsInit), 0u);
}

// A restart whose new kernel ends (at its start, before it connects; or while it is being
// initialised) ends the run it carries and tells the user once that the core stopped; nothing
// more of that restart reaches anyone, and the next start brings a fresh kernel up and connects.
TEST_F(StartStop, ARestartWhoseKernelEndsEndsTheRunAndIsToldOnce)
{
    const std::string stopped = AppLocalizations().coreStopped().toStdString();
    for (const bool duringInit : {false, true}) {
        SCOPED_TRACE(duringInit ? "ends during its initialisation" : "ends at its start");
        freshCase();
        state().notifier(initProvider)->setState(true);
        FakeSystemProxy proxy;
        ProxyManager proxyManager(holderStream(state(), proxyStateProvider, true), proxy);
        kernel.connected = false;
        std::optional<ScriptedKernel::Reply> asked;
        if (duringInit) {
            asked = kernel.hold(ActionMethod::getIsInit);
        } else {
            lifecycle.preloadAnswer = []() -> QCoro::Task<std::string> {
                co_return std::string("Core stopped before it connected (exit code 2)");
            };
        }
        state().notifier(commonActionProvider)->updateStart();
        ASSERT_TRUE(settle([&] {
            timers.advance(100ms);
            return duringInit ? kernel.count(ActionMethod::getIsInit) == 1
                              : state().read(runPhaseProvider) == RunPhase::stopped;
        }));
        if (duringInit) {
            ASSERT_EQ(state().read(runPhaseProvider), RunPhase::starting);
            // The kernel's pipe goes: its owner learns first, then the call is released.
            kernel.connected = false;
            state().notifier(coreActionProvider)->kernelEnded("core done", true);
            asked->complete(std::nullopt);
        }
        ASSERT_TRUE(settle([&] {
            timers.advance(100ms);
            return state().notifier(coreActionProvider)->kernelState() != KernelState::comingUp;
        }));
        timers.advance(30000ms);
        ASSERT_TRUE(settle([&] { return true; }));
        EXPECT_EQ(state().read(runPhaseProvider), RunPhase::stopped);
        EXPECT_EQ(host.notes, std::vector<std::string> {stopped});
        EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 0u);
        EXPECT_EQ(kernel.count(ActionMethod::startListener), 0u);
        EXPECT_FALSE(systemProxyOn());

        // Mended: the next start brings a fresh kernel up and connects.
        const int preloads = lifecycle.preloads;
        lifecycle.preloadAnswer = []() -> QCoro::Task<std::string> { co_return std::string(); };
        kernel.replies.clear();
        state().notifier(commonActionProvider)->updateStart();
        ASSERT_TRUE(settle([&] {
            timers.advance(100ms);
            return connected();
        }));
        EXPECT_EQ(lifecycle.preloads, preloads + 1);
        EXPECT_EQ(host.notes, std::vector<std::string> {stopped});
    }
}

// The kernel is lost; the user's next Start brings a new one up, and that bring-up fails: its
// kernel never answers its initialisation (the bound passes), answers it false, cannot have its
// geo-data files written, or ends during it. The start ends with the bring-up, its kernel is
// stopped, the user is told once in words that say which, and nothing waits for readiness
// afterwards. Exactly at the bound, not before.
TEST_F(StartStop, AFailedBringUpEndsTheStartAndIsToldOnceSayingWhy)
{
    enum class Failure { silent, refused, unwritable, ended };
    const AppLocalizations texts;
    struct Case {
        const char* name;
        Failure failure;
        std::string told;
    };
    for (const Case& c : {Case {"never answered", Failure::silent,
                              texts.startFailedNotConnected(texts.coreNoAnswer()).toStdString()},
             Case {"answered false", Failure::refused,
                 texts
                     .startFailedNotConnected(texts.coreInitFailed(
                         QStringLiteral("the kernel answered its initialisation with false")))
                     .toStdString()},
             Case {"files not writable", Failure::unwritable, texts.coreInitFailed(QString()).toStdString()},
             Case {"ended meanwhile", Failure::ended, texts.coreStopped().toStdString()}}) {
        SCOPED_TRACE(c.name);
        freshCase();
        state().notifier(initProvider)->setState(true);
        CoreAction& core = *state().notifier(coreActionProvider);
        kernel.connected = false;
        core.kernelEnded("core done", false);
        ASSERT_EQ(core.kernelState(), KernelState::down);
        lifecycle.shutdowns.clear();
        std::optional<ScriptedKernel::Reply> asked;
        const QString geo = QDir(paths.homeDirPath()).filePath(QStringLiteral("GEOIP.metadb"));
        QFile::remove(geo);
        switch (c.failure) {
        case Failure::silent:
        case Failure::ended:
            asked = kernel.hold(ActionMethod::getIsInit);
            break;
        case Failure::refused:
            kernel.answer(ActionMethod::getIsInit, false);
            kernel.answer(ActionMethod::initClash, false);
            break;
        case Failure::unwritable:
            kernel.answer(ActionMethod::getIsInit, false);
            QDir().mkpath(paths.homeDirPath());
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere/GEOIP.metadb")), geo));
            break;
        }
        auto starting = startVoid(setup()->updateStatus(true));
        timers.advance(CoreAction::kMinimumConnecting);
        ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::getIsInit) == 1; }));
        if (c.failure == Failure::silent) {
            timers.advance(CoreAction::kInitialiseLimit - 1ms);
            EXPECT_EQ(state().read(runPhaseProvider), RunPhase::starting) << "waited for within the bound";
            timers.advance(1ms);
        } else if (c.failure == Failure::ended) {
            kernel.connected = false;
            core.kernelEnded("core done", true);
            asked->safeComplete(std::nullopt);
        }
        ASSERT_TRUE(settle([&] { return starting->done; }));
        EXPECT_FALSE(starting->error);
        EXPECT_EQ(state().read(runPhaseProvider), RunPhase::stopped);
        EXPECT_EQ(core.kernelState(), KernelState::down);
        EXPECT_EQ(lifecycle.shutdowns.back(), false) << "that kernel was stopped";
        ASSERT_EQ(host.notes.size(), 1u);
        EXPECT_NE(host.notes[0].find(c.told), std::string::npos) << host.notes[0];
        if (c.failure == Failure::unwritable) {
            EXPECT_NE(host.notes[0].find("GEOIP.metadb"), std::string::npos) << host.notes[0];
            EXPECT_EQ(kernel.count(ActionMethod::initClash), 0u);
        }
        EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 0u);
        EXPECT_EQ(kernel.count(ActionMethod::startListener), 0u);
        QFile::remove(geo);
        if (asked)
            asked->safeComplete(std::nullopt);
    }
}

// A Start while start-up's kernel is still initialising joins that bring-up: answered 12 s late
// (past the 10 s a call once waited for a connection), the start connects on the configuration
// it loads, nothing told; never answered, start-up's bring-up ends at its bound, and with it the
// start, told once that the core did not respond.
TEST_F(StartStop, AStartDuringStartUpsInitialisationTakesItsOutcome)
{
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "answered 12 s late" : "never answered");
        freshCase();
        CoreAction& core = *state().notifier(coreActionProvider);
        kernel.connected = false;
        core.kernelEnded("core done", false);
        kernel.sent.clear();
        auto initialised = kernel.hold(ActionMethod::getIsInit);
        auto bringing = start(core.bringUp());
        timers.advance(CoreAction::kMinimumConnecting);
        ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::getIsInit) == 1; }));
        auto starting = startVoid(setup()->updateStatus(true));
        EXPECT_EQ(state().read(runPhaseProvider), RunPhase::starting);
        timers.advance(12000ms);
        EXPECT_EQ(kernel.methods(), std::vector<ActionMethod> {ActionMethod::getIsInit})
            << "nothing reaches the kernel before its initialisation";
        if (answers)
            initialised.complete(ScriptedKernel::result(ActionMethod::getIsInit, true));
        else
            timers.advance(CoreAction::kInitialiseLimit);
        ASSERT_TRUE(settle([&] { return starting->done && bringing->done; }));
        EXPECT_EQ(bringing->value, std::optional<bool>(answers));
        EXPECT_EQ(connected(), answers);
        EXPECT_EQ(setup()->hasLoadedConfig(), answers);
        EXPECT_EQ(kernel.count(ActionMethod::setupConfig), answers ? 1u : 0u);
        if (answers) {
            EXPECT_TRUE(host.notes.empty()) << testing::PrintToString(host.notes);
        } else {
            EXPECT_EQ(host.notes,
                std::vector<std::string> {AppLocalizations()
                                              .startFailedNotConnected(AppLocalizations().coreNoAnswer())
                                              .toStdString()});
            initialised.complete(std::nullopt);
        }
    }
}

// A Stop while the bring-up its Start began is under way ends that bring-up too: its kernel is
// stopped and nothing is told. The next Start begins a fresh one rather than waiting on it.
TEST_F(StartStop, AStopEndsTheBringUpItsStartBeganAndTheNextStartBeginsAFreshOne)
{
    createContainerWithProfile();
    state().notifier(initProvider)->setState(true);
    CoreAction& core = *state().notifier(coreActionProvider);
    kernel.connected = false;
    core.kernelEnded("core done", false);
    lifecycle.shutdowns.clear();
    auto stuck = kernel.hold(ActionMethod::getIsInit);
    auto starting = startVoid(setup()->updateStatus(true));
    timers.advance(CoreAction::kMinimumConnecting);
    ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::getIsInit) == 1; }));
    auto stopping = startVoid(setup()->updateStatus(false));
    ASSERT_TRUE(settle([&] { return stopping->done && starting->done; }));
    EXPECT_EQ(core.kernelState(), KernelState::down);
    // The old kernel's remains as the bring-up began, then the one it was bringing up.
    EXPECT_EQ(lifecycle.shutdowns, (std::vector<bool> {false, false}));
    EXPECT_TRUE(host.notes.empty()) << testing::PrintToString(host.notes);
    EXPECT_EQ(kernel.count(ActionMethod::stopListener), 0u) << "nothing for a kernel not up";

    kernel.replies.clear();
    const int preloads = lifecycle.preloads;
    auto again = startVoid(setup()->updateStatus(true));
    ASSERT_TRUE(settle([&] {
        timers.advance(100ms);
        return again->done;
    }));
    EXPECT_EQ(lifecycle.preloads, preloads + 1);
    EXPECT_TRUE(connected());
    EXPECT_TRUE(host.notes.empty()) << testing::PrintToString(host.notes);
    stuck.complete(std::nullopt);
}

// With no kernel to answer (it ended, or never replied), a provider update and a side-load are
// failures to their caller, not the empty text that means done.
TEST_F(StartStop, AProviderUpdateWithNoAnswerIsAFailure)
{
    createContainer();
    kernel.silence(ActionMethod::updateExternalProvider);
    kernel.silence(ActionMethod::sideLoadExternalProvider);
    const std::string silent = AppLocalizations().coreNoAnswer().toStdString();
    auto updating = start(controller.updateExternalProvider("rules"));
    auto loading = start(controller.sideLoadExternalProvider("payload: []", "rules"));
    ASSERT_TRUE(settle([&] { return updating->done && loading->done; }));
    EXPECT_EQ(updating->value, std::optional<std::string>(silent));
    EXPECT_EQ(loading->value, std::optional<std::string>(silent));
    kernel.replies.clear();
    kernel.answer(ActionMethod::updateExternalProvider, "");
    auto answered = start(controller.updateExternalProvider("rules"));
    ASSERT_TRUE(settle([&] { return answered->done; }));
    EXPECT_EQ(answered->value, std::optional<std::string>(""));
}

} // namespace
} // namespace quenzit::test
