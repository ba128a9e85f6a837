// The tray's icon and menu, and what the tray manager does with presses and chosen entries.
#include "app_shell_fixture.h"

#include "common/system/clipboard_writer.h"
#include "l10n/current_app_localizations.h"
#include "l10n/locale_value.h"
#include "manager/tray_manager.h"
#include "providers/run_state_holders.h"

namespace quenzit::test {
namespace {

using Kind = TrayMenuEntry::Kind;

// Keeps the texts in the order they were set, as std::string so that a failed comparison prints
// them readably.
class RecordingClipboard final : public ClipboardWriter {
public:
    void setText(const QString& text) override { texts.push_back(text.toStdString()); }
    std::vector<std::string> texts;
};

// The base for tests of a live tray. A test calls mount() itself, after any preparation, and from
// then on reads results from the service, the clipboard and the shell's call list.
class TrayTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The loaded language outlives a single test, so it is reset on both sides of each one.
        // Otherwise the Russian texts loaded by one test could show up in another that expects
        // "Show".
        resetLocalizationState();
        AppLocalizations::load(LocaleValue {QStringLiteral("en"), std::nullopt, std::nullopt});
        shell.tray = &tray;
    }
    void TearDown() override
    {
        // The manager goes first, because it was built on state(), which belongs to the base
        // fixture being taken down below.
        manager.reset();
        resetLocalizationState();
        ShellFixture::TearDown();
    }
    // Builds the state container, then the manager on top of it, and draws last, so the manager is
    // already in place when the first icon and menu appear.
    void mount()
    {
        createShellContainer();
        manager = std::make_unique<TrayManager>(
            TrayManager::Collaborators {state(), service, clipboard, [this] { ++renderWakes; }});
        system()->updateTray(); // start-up draws once after the first frame
    }
    // Lets a test change fields in place, although the notifier wants a function from the old
    // value to the new one. The change is made on a copy, which is then handed back as the new
    // state.
    template <class F> void patch(F change)
    {
        state().notifier(patchClashConfigProvider)->update([&](PatchClashConfig config) {
            change(config);
            return config;
        });
    }
    // A separator becomes "-" instead of being left out, so positions here match those in
    // service.menu().
    std::vector<std::string> labels() const
    {
        std::vector<std::string> result;
        for (const auto& entry : service.menu())
            result.push_back(entry.kind == Kind::separator ? "-" : entry.label.toStdString());
        return result;
    }

    RecordingTrayService service;
    // Built on the service, which therefore has to be declared above it.
    Tray tray {service};
    RecordingClipboard clipboard;
    std::unique_ptr<TrayManager> manager;
    int renderWakes = 0;
};

// A start still applying the profile already offers "Stop" but keeps the stopped icon: only a
// connection (a configuration the kernel accepted) shows as running.
TEST(TrayDrawing, IconTellsStoppedRunningAndTunApart)
{
    // TUN makes a difference only once connected is true: started with TUN but not connected still
    // gives status_1, while connected gives status_2 without TUN and status_3 with it.
    struct Case {
        bool isStart;
        bool connected;
        bool tun;
        const char* icon;
    };
    for (const Case c : {Case {false, false, false, "status_1"}, Case {false, false, true, "status_1"},
             Case {true, false, false, "status_1"}, Case {true, false, true, "status_1"},
             Case {true, true, false, "status_2"}, Case {true, true, true, "status_3"}}) {
        TrayState state;
        state.isStart = c.isStart;
        state.connected = c.connected;
        state.tunEnable = c.tun;
        EXPECT_TRUE(trayIconPath(state).endsWith(QString::fromLatin1(c.icon) + ".png"))
            << c.isStart << c.connected << c.tun << " " << trayIconPath(state).toStdString();
    }
}

// Calls trayMenu directly on a hand-made state, without mount(), so the table is checked apart
// from the manager and the service.
TEST_F(TrayTest, MenuForStoppedAndRunningFollowsTheTable)
{
    resetLocalizationState();
    // The returned texts are used in the expected table where an entry's wording comes from the
    // localizations. Show, Start and the three modes are spelled out instead.
    const auto messages
        = AppLocalizations::load(LocaleValue {QStringLiteral("en"), std::nullopt, std::nullopt});
    TrayState state;
    state.mode = Mode::global;
    state.autoLaunch = true;
    state.systemProxy = true;
    using A = TrayAction;
    // The third value is the tick: Global carries it because the mode is global, and auto-launch
    // because it was switched on. The system proxy is on too, yet has no entry while stopped.
    const std::vector<TrayMenuEntry> stopped {
        {Kind::normal, "Show", false, true, A::show},
        {Kind::checkbox, "Start", false, true, A::toggleStart},
        {Kind::separator, "", false, true, A::none},
        {Kind::checkbox, "Rule", false, true, A::ruleMode},
        {Kind::checkbox, "Global", true, true, A::globalMode},
        {Kind::checkbox, "Direct", false, true, A::directMode},
        {Kind::separator, "", false, true, A::none},
        {Kind::checkbox, messages->autoLaunch(), true, true, A::autoLaunch},
        {Kind::normal, messages->copyEnvVar(), false, true, A::copyEnvVar},
        {Kind::separator, "", false, true, A::none},
        {Kind::normal, messages->exit(), false, true, A::exit},
    };
    EXPECT_EQ(trayMenu(state, *messages), stopped);

    state.isStart = true;
    std::vector<TrayMenuEntry> running = stopped;
    // Only the label of the toggle changes. Its tick stays off even though isStart is now true.
    running[1].label = messages->stop();
    // Position 7 is the auto-launch entry, right after the separator that follows the modes. TUN,
    // system proxy and a separator go in before it, which turns 11 entries into 14.
    running.insert(running.begin() + 7,
        {{Kind::checkbox, messages->tun(), false, true, A::tun},
            {Kind::checkbox, messages->systemProxy(), true, true, A::systemProxy},
            {Kind::separator, "", false, true, A::none}});
    const auto menu = trayMenu(state, *messages);
    EXPECT_EQ(menu.size(), 14u);
    EXPECT_EQ(menu, running);

    for (const Mode mode : {Mode::rule, Mode::global, Mode::direct}) {
        state.mode = mode;
        const auto drawn = trayMenu(state, *messages);
        // Positions 3 to 5 hold the three modes, and the end of the range is exclusive. Other
        // checkboxes are left out because auto-launch is ticked as well.
        const auto ticked
            = std::count_if(drawn.begin() + 3, drawn.begin() + 6, [](const auto& e) { return e.checked; });
        EXPECT_EQ(ticked, 1) << enumName(mode);
    }
}

TEST_F(TrayTest, StateChangesRedrawIconAndLanguage)
{
    mount();
    EXPECT_EQ(service.toolTip(), QStringLiteral("Quenzit"));
    EXPECT_TRUE(service.icon().endsWith("status_1.png"));
    EXPECT_EQ(labels().front(), "Show");

    patch([](PatchClashConfig& config) { config.tun.enable = true; });
    EXPECT_TRUE(service.icon().endsWith("status_1.png")) << "stopped whatever TUN says";

    // The language is loaded before the setting changes, because the redraw set off by the setting
    // takes its labels from whatever is loaded at that moment.
    AppLocalizations::load(LocaleValue {QStringLiteral("ru"), std::nullopt, std::nullopt});
    state().notifier(appSettingProvider)->update([](AppSettingProps props) {
        props.locale = "ru";
        return props;
    });
    // The first check ties the label to the loaded language. The second is needed as well, since
    // the first would also pass if the texts had stayed English.
    EXPECT_EQ(service.menu().front().label, currentAppLocalizations().show());
    EXPECT_NE(labels().front(), "Show") << "drawn again in the new language";
}

TEST_F(TrayTest, LeftPressShowsRightPressOpensTheMenu)
{
    mount();
    // Mounting has already recorded calls such as the first draw, so the list is emptied to leave
    // just what the press causes.
    shell.calls.clear();
    service.pressLeft();
    EXPECT_EQ(shell.calls, std::vector<std::string> {"show"});
    EXPECT_EQ(service.menuOpenings(), 0);

    shell.calls.clear();
    service.pressRight();
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_EQ(service.menuOpenings(), 1);
    // Opening the menu wakes nothing. The wake belongs to choosing an entry, as the next test
    // shows.
    EXPECT_EQ(renderWakes, 0);
}

TEST_F(TrayTest, ChosenEntriesActThenWakeRendering)
{
    mount();
    patch([](PatchClashConfig& config) { config.mixedPort = 7899; });

    // choose() reports whether the menu holds an entry for the action, so the assertion also
    // proves that the entry is offered. The port set above must turn up in the copied command.
    ASSERT_TRUE(service.choose(TrayAction::copyEnvVar));
    EXPECT_EQ(clipboard.texts, std::vector<std::string> {"set $env:all_proxy=http://127.0.0.1:7899"});
    EXPECT_EQ(renderWakes, 1);

    ASSERT_TRUE(service.choose(TrayAction::directMode));
    EXPECT_EQ(state().read(patchClashConfigProvider).mode, Mode::direct);
    // Position 5 is Direct. The choice has changed the state and the menu has been drawn again by
    // the time choose() returns, without waiting for events.
    EXPECT_TRUE(service.menu()[5].checked) << "the redraw ticks the new mode";
    EXPECT_EQ(renderWakes, 2);

    ASSERT_TRUE(service.choose(TrayAction::autoLaunch));
    EXPECT_TRUE(state().read(appSettingProvider).autoLaunch);

    EXPECT_FALSE(service.choose(TrayAction::tun)) << "no TUN entry while stopped";

    ASSERT_TRUE(service.choose(TrayAction::exit));
    // The exit finishes later than choose() returns, so the test waits for the shell to record it
    // before looking at the icon.
    ASSERT_TRUE(settle([&] { return shell.count("exit") == 1; }));
    EXPECT_FALSE(service.visible()) << "the exit removed the icon";
}

TEST_F(TrayTest, OnceTheExitRemovedTheIconNoLaterStateDrawsItAgain)
{
    mount();
    ASSERT_TRUE(service.choose(TrayAction::exit));
    ASSERT_TRUE(settle([&] { return shell.count("exit") == 1; }));
    // What the exit's later steps change (the kernel stopping, a mode flipping) reaches the tray
    // state after the icon went.
    const std::size_t drawnBefore = shell.count("updateTray");
    patch([](PatchClashConfig& config) { config.mode = Mode::global; });
    // This guards the two checks below. Had the mode change never reached the tray, the icon would
    // stay away for the wrong reason and they would prove nothing.
    EXPECT_GT(shell.count("updateTray"), drawnBefore) << "the tray state did change";
    EXPECT_FALSE(service.visible());
    EXPECT_TRUE(service.menu().empty());
}

} // namespace
} // namespace quenzit::test
