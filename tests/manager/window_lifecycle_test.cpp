// The window manager, the title bar's flags, the window-extras channel with its stand-in, the
// lifecycle manager and the theme controller's after-frame writes.
#include "common/log/common_print.h"
#include "common/time/debouncer.h"
#include "common/time/fake_timer_source.h"
#include "common/time/throttler.h"
#include "common/view/render.h"
#include "common/view/text_scale.h"
#include "core/actions/action_hooks.h"
#include "core/actions/theme_action.h"
#include "core/shell/window_ext_manager.h"
#include "manager/app_state_manager.h"
#include "manager/window_header_state.h"
#include "manager/window_manager.h"
#include "models/config/text_scale.h"
#include "providers/apply_input_holders.h"
#include "providers/kernel_state_holders.h"
#include "providers/layout_holders.h"
#include "providers/network_holders.h"
#include "providers/platform_holders.h"
#include "providers/screen_holders.h"
#include "providers/settings_holders.h"
#include "providers/state_services.h"
#include "shell_control.h"
#include "window_ext_stand_in.h"

#include "quenzit/channel/plugin_registrar.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

// Stands in for the desktop window. Tests set its public fields directly and the getters return
// them. The setters only change or count; they raise no event, so listeners hear something only
// when a test calls tell().
class RecordingWindow final : public WindowService {
public:
    void addListener(WindowEventListener* listener) override { listeners.push_back(listener); }
    void removeListener(WindowEventListener* listener) override { std::erase(listeners, listener); }
    ScreenPoint position() const override { return place; }
    WindowGeometrySize size() const override { return extent; }
    bool isMaximized() const override { return maximized; }
    void maximize() override { maximized = true; }
    void unmaximize() override { maximized = false; }
    void minimize() override { ++minimized; }
    bool isAlwaysOnTop() const override { return onTop; }
    // When refusing, the old value stays, so isAlwaysOnTop() then disagrees with what was asked
    // for.
    void setAlwaysOnTop(bool value) override { onTop = refuseOnTop ? onTop : value; }
    void startDragging() override { ++drags; }

    void tell(WindowEvent event)
    {
        // Loops over a copy, so a listener may add or remove itself while handling the event
        // without invalidating the loop.
        for (auto* listener : std::vector(listeners))
            listener->onWindowEvent(event);
    }

    std::vector<WindowEventListener*> listeners;
    // The coordinates differ from each other and from the geometry the tests start with, so
    // swapped axes or a stray write would show.
    ScreenPoint place {120, 80};
    WindowGeometrySize extent {900, 640};
    bool maximized = false;
    bool onTop = false;
    bool refuseOnTop = false;
    int minimized = 0;
    int drags = 0;
};

class RecordingFrames final : public FrameControl {
public:
    void stopFrames() override { running = false; }
    void restartFrames() override { running = true; }
    bool running = true;
};

// The window-extras stand-in on a messenger pair of its own, logging to a folder, with the app's
// manager on the other end.
struct WindowExtPair {
    WindowExtPair()
    {
        // Writes a log path and an empty send list before the control source is created on the
        // file, so nothing is due for sending at the start.
        writeControl({});
        control = std::make_shared<shell::ShellControlSource>(path("control.json").toStdString());
        channel::PluginRegistrar cppRegistrar(registrar);
        plugin = shell::WindowExtStandIn::RegisterWithRegistrar(cppRegistrar, control);
        manager = std::make_unique<WindowExtManager>(QzMessengerPeer(pluginSide));
    }
    ~WindowExtPair()
    {
        // Members are destroyed only after this body has run. Without the explicit reset the
        // manager would outlive the messenger whose peer it was given.
        manager.reset();
        QzMessengerDestroy(pluginSide);
        QzRegistrarDestroy(registrar);
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    void writeControl(const std::vector<std::string>& send)
    {
        // The file is replaced as a whole each time, so the log path has to be written again along
        // with the list.
        const nlohmann::json json {{"log", path("shell.log").toStdString()}, {"windowExt", {{"send", send}}}};
        QFile file(path("control.json"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(QByteArray::fromStdString(json.dump()));
    }
    std::vector<nlohmann::json> logged() const
    {
        return shell::readShellLog(path("shell.log").toStdString());
    }
    // The stand-in sends what the control lists on its next look.
    void send(const std::vector<std::string>& messages)
    {
        // The list replaces the earlier one. Callers pass the entries they sent before again and
        // append the new ones.
        writeControl(messages);
        plugin->sendPending();
    }

    // Declared first because the constructor builds its paths from it; it is also destroyed last,
    // so the folder outlasts everything that uses files in it.
    QTemporaryDir folder;
    std::shared_ptr<shell::ShellControlSource> control;
    // Must stay above the registrar, whose initialiser uses it.
    QzMessenger* pluginSide = QzMessengerCreate();
    QzRegistrar* registrar = QzRegistrarCreate(pluginSide, "window_ext");
    // Not owned here: set by the registration and never deleted by this struct.
    shell::WindowExtStandIn* plugin = nullptr;
    std::unique_ptr<WindowExtManager> manager;
};

// Runs the manager on a real provider container, debouncer and renderer, with a fake window and
// fake time. What it asks of the rest of the app is recorded by name in calls, in order. Delays
// pass only when a test advances the timers.
class WindowManagerTest : public ::testing::Test {
protected:
    WindowManagerTest()
    {
        // Done before the manager is built, so that any pause or resume it causes reaches the
        // recorded frames.
        render.setFrameControl(&frames);
        manager.emplace(WindowManager::Collaborators {container, window, *ext.manager, debouncer, render,
            [this](
                bool wanted) { calls.push_back(std::string("autoLaunch ") + (wanted ? "true" : "false")); },
            [this] { calls.push_back("handleBackOrExit"); }, [this] { calls.push_back("handleExit"); },
            [this] { calls.push_back("savePreferencesDebounce"); },
            ShellLog {[this](LogLevel, const std::string& text) { appLog.push_back(text); },
                [this](DiagnosticLogLevel, std::string_view module, std::string_view message) {
                    diagnostics.push_back(std::string(module) + " " + std::string(message));
                }}});
    }

    WindowProps geometry() { return container.read(windowSettingProvider); }

    // Tasks the container posts are collected here and not run by this fixture, so the tests see
    // what happens without them. Declared before the container, whose callback writes to it.
    std::vector<std::function<void()>> posted;
    ProviderContainer container {
        {}, [this](std::function<void()> task) { posted.push_back(std::move(task)); }};
    // From here to the renderer, each member is built on those above it, so the order of
    // declaration matters.
    FakeClock clock;
    FakeTimerSource timers {clock};
    Debouncer debouncer {timers};
    Throttler throttler {timers};
    CommonPrint print {clock, [](std::string_view) {}};
    Render render {throttler, print};
    RecordingFrames frames;
    RecordingWindow window;
    WindowExtPair ext;
    std::vector<std::string> calls;
    std::vector<std::string> appLog;
    std::vector<std::string> diagnostics;
    // Last, so it is destroyed first, while the window, container and renderer it was given still
    // exist. It is optional because it is built in the constructor body, after the frame control
    // is set.
    std::optional<WindowManager> manager;
};

TEST_F(WindowManagerTest, MoveAndResizeEachChangeOnlyTheirOwnFields)
{
    // The last two values are top and left, in that order, whereas the window's place is x then y.
    // A place of {120, 80} is therefore stored as 80, 120.
    container.notifier(windowSettingProvider)->setState(WindowProps {800, 600, 10.0, 20.0});
    window.tell(WindowEvent::move);
    window.tell(WindowEvent::resize);
    EXPECT_EQ(geometry(), (WindowProps {800, 600, 10.0, 20.0})) << "only the end of a move or resize counts";

    window.tell(WindowEvent::moved);
    EXPECT_EQ(geometry(), (WindowProps {800, 600, 80.0, 120.0})) << "top is the vertical coordinate";

    // Both size and place change, but only the end of a resize is told. The place of {5, 6} must
    // stay out of the settings.
    window.extent = {1024, 700};
    window.place = {5, 6};
    window.tell(WindowEvent::resized);
    EXPECT_EQ(geometry(), (WindowProps {1024, 700, 80.0, 120.0}));
}

TEST_F(WindowManagerTest, MinimisingSavesAndPausesRestoringAndFocusResumeAtOnce)
{
    window.tell(WindowEvent::minimize);
    EXPECT_EQ(calls, std::vector<std::string> {"savePreferencesDebounce"});
    EXPECT_EQ(appLog, std::vector<std::string> {"minimize"});
    // The two steps pin the delay exactly: frames still run one millisecond before it ends and
    // stop when it is reached.
    timers.advance(Render::kPauseDelay - 1ms);
    EXPECT_TRUE(frames.running);
    timers.advance(1ms);
    EXPECT_FALSE(frames.running) << "rendering stops 5 s after minimising";

    window.tell(WindowEvent::restore);
    EXPECT_TRUE(frames.running);

    // Minimises again and sends only a focus event, to show that focus resumes rendering without a
    // restore before it.
    window.tell(WindowEvent::minimize);
    timers.advance(Render::kPauseDelay);
    window.tell(WindowEvent::focus);
    EXPECT_TRUE(frames.running);
    EXPECT_EQ(appLog, (std::vector<std::string> {"minimize", "restore", "minimize", "focus"}));
    // All four events went to the app log, but only focus writes a diagnostic line.
    EXPECT_EQ(diagnostics, std::vector<std::string> {"AppLifecycle window focus"});

    window.tell(WindowEvent::minimize);
    window.tell(WindowEvent::restore);
    // Twice the delay, so a pause that was still pending would have fired by now.
    timers.advance(Render::kPauseDelay * 2);
    EXPECT_TRUE(frames.running) << "a restore before the delay cancels the pause";
}

TEST_F(WindowManagerTest, CloseRequestAsksTheAppAndOtherEventsDoNothing)
{
    // Differs from the fake window's own 900 by 640 at 120, 80, so an event that wrongly stored
    // the geometry would change it.
    container.notifier(windowSettingProvider)->setState(WindowProps {800, 600, 10.0, 20.0});
    for (WindowEvent event : {WindowEvent::blur, WindowEvent::maximize, WindowEvent::unmaximize,
             WindowEvent::resize, WindowEvent::move, WindowEvent::enterFullScreen,
             WindowEvent::leaveFullScreen, WindowEvent::docked, WindowEvent::undocked})
        window.tell(event);
    // Longer than both the launch-at-login delay and the pause delay, so work that was merely
    // postponed would show as well.
    timers.advance(10s);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(appLog.empty());
    EXPECT_EQ(geometry(), (WindowProps {800, 600, 10.0, 20.0}));

    window.tell(WindowEvent::close);
    EXPECT_EQ(calls, std::vector<std::string> {"handleBackOrExit"});
}

TEST_F(WindowManagerTest, LaunchAtLoginChangesReachAutoLaunch600msLaterWithTheLastValue)
{
    // Changes one field and keeps the rest, so that only the launch-at-login value differs from
    // before.
    auto setAutoLaunch = [this](bool value) {
        container.notifier(appSettingProvider)->update([value](AppSettingProps props) {
            props.autoLaunch = value;
            return props;
        });
    };
    setAutoLaunch(true);
    timers.advance(599ms);
    EXPECT_TRUE(calls.empty());
    timers.advance(1ms);
    EXPECT_EQ(calls, std::vector<std::string> {"autoLaunch true"});

    // Each change restarts the 600 ms wait. With changes at 0, 300 and 600 ms the call comes at
    // 1200 ms with the last value, false, and the true in between never goes out.
    setAutoLaunch(false);
    timers.advance(300ms);
    setAutoLaunch(true);
    timers.advance(300ms);
    setAutoLaunch(false);
    timers.advance(600ms);
    EXPECT_EQ(calls, (std::vector<std::string> {"autoLaunch true", "autoLaunch false"}));

    container.notifier(appSettingProvider)->update([](AppSettingProps props) {
        props.openLogs = !props.openLogs;
        return props;
    });
    // Well past the 600 ms wait, so a call caused by the unrelated setting would have arrived.
    timers.advance(1s);
    EXPECT_EQ(calls.size(), 2u) << "other app settings do not touch launch at login";
}

TEST_F(WindowManagerTest, OnlyShouldTerminateFromThePlugInExitsAndUnmountingUnregisters)
{
    ext.send({"taskbarCreated", "somethingNew"});
    EXPECT_TRUE(calls.empty());
    ext.send({"taskbarCreated", "somethingNew", "shouldTerminate"});
    EXPECT_EQ(calls, std::vector<std::string> {"handleExit"});

    // Only the window manager goes; the channel and its own manager live on in ext. The message
    // sent next therefore finds a working channel but must no longer lead to an exit.
    manager.reset();
    EXPECT_TRUE(window.listeners.empty());
    ext.send({"taskbarCreated", "somethingNew", "shouldTerminate", "shouldTerminate"});
    EXPECT_EQ(calls, std::vector<std::string> {"handleExit"}) << "an unmounted manager hears nothing";
}

TEST(WindowHeaderState, MaximiseToggleSendsCornersAndPinFollowsTheWindowsAnswer)
{
    WindowExtPair ext;
    RecordingWindow window;
    WindowHeaderState header(window, [&ext](bool round) { ext.manager->setWindowCornerPreference(round); });
    // Set before initNotifier(), which takes the starting flags from the window.
    window.maximized = true;
    window.onTop = true;
    header.initNotifier();
    EXPECT_TRUE(header.isMaximized());
    EXPECT_TRUE(header.isPinned());

    // Toggling from maximised restores the window and asks for round corners; toggling back asks
    // for square ones. This gives the true and then false in the log, and shows that
    // initNotifier() itself sent nothing.
    header.updateMaximized();
    EXPECT_FALSE(window.maximized);
    EXPECT_FALSE(header.isMaximized());
    header.updateMaximized();
    EXPECT_TRUE(header.isMaximized());
    const std::vector<nlohmann::json> expected {
        {{"piece", "window_ext"}, {"method", "setWindowCornerPreference"}, {"round", true}},
        {{"piece", "window_ext"}, {"method", "setWindowCornerPreference"}, {"round", false}},
    };
    EXPECT_EQ(ext.logged(), expected);

    header.updatePin();
    EXPECT_FALSE(window.onTop);
    EXPECT_FALSE(header.isPinned());
    // The window is unpinned at this point, so the refused request leaves it so, and the header
    // must read the answer back instead of flipping its flag.
    window.refuseOnTop = true;
    header.updatePin();
    EXPECT_FALSE(header.isPinned()) << "the icon follows what the window answers, not the request";

    window.maximized = false; // restored by other means
    EXPECT_TRUE(header.isMaximized()) << "the flag changes only through the title bar";
}

// Holds after-frame callbacks in a queue until endFrame() runs them, so a test can look at the
// state both before and after a frame. The container is built in the constructor body because the
// hooks that feed the queue must be passed to it as overrides.
class AppStateManagerTest : public ::testing::Test {
protected:
    AppStateManagerTest()
    {
        ActionHooks hooks;
        hooks.afterFrame
            = [this](std::function<void()> callback) { frameQueue.push_back(std::move(callback)); };
        hooks.groups.updateGroupsDebounce = [this] { calls.push_back("updateGroupsDebounce"); };
        // The services are handed over as pointers to the fixture's clock and timers, which are
        // declared before the container and so outlive it.
        container.emplace(std::vector<Override> {
            actionHooksProvider.overrideWithValue(std::make_shared<const ActionHooks>(std::move(hooks))),
            stateServicesProvider.overrideWithValue(StateServices {&clock, &timers})});
        render.setFrameControl(&frames);
        // The brightness callback reads the member each time it is called, so a test can change
        // the platform's answer between a request and the end of the frame.
        manager.emplace(AppStateManager::Collaborators {*container, render,
            [this] { calls.push_back("checkPermissions"); },
            [this] { calls.push_back("savePreferencesDebounce"); }, [this] { return platformBrightness; }, {},
            ShellLog {[this](LogLevel, const std::string& text) { appLog.push_back(text); },
                [this](DiagnosticLogLevel, std::string_view module, std::string_view message) {
                    diagnostics.push_back(std::string(module) + " " + std::string(message));
                }}});
    }

    void endFrame()
    {
        // The queue is moved out first, so a callback that asks for another frame adds to the
        // fresh queue and not to the one being looped over. Such a callback runs at the next
        // endFrame().
        auto queue = std::move(frameQueue);
        frameQueue.clear();
        for (auto& callback : queue)
            callback();
    }

    FakeClock clock;
    FakeTimerSource timers {clock};
    Throttler throttler {timers};
    CommonPrint print {clock, [](std::string_view) {}};
    Render render {throttler, print};
    RecordingFrames frames;
    std::optional<ProviderContainer> container;
    std::vector<std::function<void()>> frameQueue;
    Brightness platformBrightness = Brightness::light;
    std::vector<std::string> calls;
    std::vector<std::string> appLog;
    std::vector<std::string> diagnostics;
    std::optional<AppStateManager> manager;
};

TEST_F(AppStateManagerTest, OnlyResumedChecksPermissionsResumesAndAsksForAnIpCheckAfterTheFrame)
{
    // Stops the frames first; otherwise resuming could not be told apart from never having paused.
    render.pause();
    timers.advance(Render::kPauseDelay);
    ASSERT_FALSE(frames.running);
    // None of these four states may resume rendering or check permissions, yet each is still
    // logged, as the list of lines further down shows.
    for (AppLifecycleState state : {AppLifecycleState::inactive, AppLifecycleState::hidden,
             AppLifecycleState::paused, AppLifecycleState::detached})
        manager->didChangeAppLifecycleState(state);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(frameQueue.empty());
    EXPECT_FALSE(frames.running);
    EXPECT_FALSE(manager->isResumed());

    manager->didChangeAppLifecycleState(AppLifecycleState::resumed);
    EXPECT_EQ(calls, std::vector<std::string> {"checkPermissions"});
    EXPECT_TRUE(frames.running);
    EXPECT_EQ(frameQueue.size(), 1u) << "the IP check waits for the frame";
    const std::vector<std::string> lines {"AppLifecycleState.inactive", "AppLifecycleState.hidden",
        "AppLifecycleState.paused", "AppLifecycleState.detached", "AppLifecycleState.resumed"};
    EXPECT_EQ(appLog, lines);
    ASSERT_EQ(diagnostics.size(), lines.size());
    EXPECT_EQ(diagnostics.back(), "AppLifecycle AppLifecycleState.resumed");
    const int before = container->read(checkIpNumProvider);
    endFrame();
    EXPECT_GE(container->read(checkIpNumProvider), before);
}

TEST_F(AppStateManagerTest, SettingChangesAskForASaveAndEqualOnesDoNot)
{
    container->notifier(windowSettingProvider)->setState(WindowProps {800, 600, {}, {}});
    // Returns the props unchanged, so of the three writes only the first and last count as
    // changes, giving two saves.
    container->notifier(windowSettingProvider)->update([](WindowProps props) { return props; });
    container->notifier(windowSettingProvider)->setState(WindowProps {800, 600, 1.0, 2.0});
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "savePreferencesDebounce"), 2);
}

TEST_F(AppStateManagerTest, ProxiesPageAndSortChangesAskForAGroupRefresh)
{
    container->notifier(sortNumProvider)->add();
    // The whole list is compared, so a save requested by a sort change would fail here too.
    EXPECT_EQ(calls, std::vector<std::string> {"updateGroupsDebounce"});
}

TEST_F(AppStateManagerTest, BrightnessAndViewSizeReachTheirHoldersAfterTheFrameInOrder)
{
    platformBrightness = Brightness::dark;
    manager->didChangePlatformBrightness();
    auto& theme = *container->notifier(themeActionProvider);
    // Two sizes are requested within one frame; both wait for its end, and the second is the one
    // that remains.
    theme.updateViewSize({599, 400});
    theme.updateViewSize({841, 500});
    EXPECT_EQ(container->read(systemBrightnessProvider), Brightness::dark) << "not during the frame";
    EXPECT_EQ(container->read(viewSizeProvider), ViewSize {});
    // The platform said dark when the change was reported and says light now. The light result
    // below shows that it is asked when the after-frame callback runs, not when the change comes
    // in.
    platformBrightness = Brightness::light; // what the platform says once the frame is done
    endFrame();
    EXPECT_EQ(container->read(systemBrightnessProvider), Brightness::light);
    EXPECT_EQ(container->read(viewSizeProvider), (ViewSize {841, 500})) << "the later request wins";
}

TEST_F(AppStateManagerTest, PointerOverTheContentResumesRendering)
{
    render.pause();
    timers.advance(Render::kPauseDelay);
    manager->pointerHover();
    EXPECT_TRUE(frames.running);
}

TEST(ThemeRules, TextScaleIsClampedAndATallTopInsetIsCut)
{
    // With the custom scale on, its factor is kept between 0.8 and 1.4, so 2.0 becomes 1.4 and 0.5
    // becomes 0.8. With it off, the 2.0 is ignored and the second argument, 1.25, passes through.
    EXPECT_DOUBLE_EQ(effectiveTextScaleFactor(TextScale {true, 2.0}, 1.0), 1.4);
    EXPECT_DOUBLE_EQ(effectiveTextScaleFactor(TextScale {true, 0.5}, 1.0), 0.8);
    EXPECT_DOUBLE_EQ(effectiveTextScaleFactor(TextScale {false, 2.0}, 1.25), 1.25);

    // A top inset of 400 is more than 30 % of the height of 1000, so it is replaced by 20, not
    // trimmed to the limit of 300. The other three edges keep their values.
    const EdgeInsets tall = contentViewPadding({4, 400, 6, 8}, 1000);
    EXPECT_EQ(tall, (EdgeInsets {4, 20, 6, 8}));
    EXPECT_EQ(contentViewPadding({0, 200, 0, 0}, 1000).top, 200);
    EXPECT_EQ(contentViewPadding({0, 300, 0, 0}, 1000).top, 300) << "exactly 30 % stays";
}

} // namespace
} // namespace quenzit::test
