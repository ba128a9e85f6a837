// The tools page's decisions and actions: language options, the loopback tool, the diagnostic
// log actions through the guards, the "More" entries, and the launch-at-login switch as the
// application screen writes it.
#include "core/settings/tools_actions.h"

#include "await_task.h"
#include "common/diagnostics/diagnostic_log_service.h"
#include "common/log/common_print.h"
#include "common/time/debouncer.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "common/time/throttler.h"
#include "common/view/render.h"
#include "core/service/windows.h"
#include "core/settings/setting_fields.h"
#include "core/shell/window_ext_manager.h"
#include "diag_test_support.h"
#include "fake_diagnostic_facts.h"
#include "l10n/app_localizations.h"
#include "manager/window_manager.h"
#include "models/navigation/accel_navigation.h"
#include "models/navigation/navigation_items_state.h"
#include "providers/derived_holders.h"
#include "providers/global_state.h"
#include "providers/layout_holders.h"
#include "providers/settings_holders.h"
#include "quenzit/channel.h"
#include "state/holder_binding.h"
#include "state/holder_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quenzit {
namespace {

using namespace std::chrono_literals;
using testkit::awaitTask;

TEST(ToolsLocale, OptionsKeysAndTheMarkedOption)
{
    EXPECT_EQ(localeOptionKey(std::nullopt), "defaultText");
    EXPECT_EQ(localeOptionKey(std::string("zh_CN")), "zh_CN");

    struct Case {
        std::optional<std::string> stored;
        std::optional<std::string> marked;
    };
    // A stored form is returned as it is even if no option matches it, while an empty text or one
    // with four parts counts as no choice, the same as nothing stored.
    const std::vector<Case> cases {
        {std::nullopt, std::nullopt},
        {"en", "en"},
        {"zh_CN", "zh_CN"},
        // A script keeps the stored form, which no option has.
        {"zh_Hans_CN", "zh_Hans_CN"},
        {"", std::nullopt},
        {"a_b_c_d", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(currentLocaleOption(c.stored), c.marked) << c.stored.value_or("<none>");
}

// Answers with an empty result and never suspends, so a caller's co_await goes straight on.
struct NoServiceQuery final : ServiceQuery {
    QCoro::Task<ServiceQueryOutput> query() override { co_return ServiceQueryOutput {}; }
};
// Every request is answered with false, so no helper service is ever reported as reached.
struct NoHelper final : HelperServiceClient {
    QCoro::Task<bool> pingHelper() override { co_return false; }
    QCoro::Task<bool> startCoreByHelper(QString) override { co_return false; }
    QCoro::Task<bool> stopCoreByHelper() override { co_return false; }
};

// The tool's path has a space in it, so the command must carry its own quotes or it would break
// apart at "quenzit bin". The shell's answer decides the result, and the log line is the record of
// it.
TEST(ToolsLoopback, LaunchesTheQuotedToolElevatedAndLogsTheShellsAnswer)
{
    QTemporaryDir dir;
    StandInWindowsShell shell;
    NoServiceQuery query;
    NoHelper helper;
    FakeClock clock;
    FakeTimerSource timers {clock};
    AppPath paths {{dir.path(), dir.path(), dir.path(), dir.path()}, [] { return std::string("1"); }};
    std::vector<std::pair<LogLevel, std::string>> log;
    Windows windows({shell, query, helper, timers, paths,
        [&log](LogLevel level, const std::string& text) { log.emplace_back(level, text); }});

    // The expected path is built with the separators of the platform running the test, so the
    // comparison does not depend on it.
    const QString exe = QDir::toNativeSeparators(QDir("/opt/quenzit bin").filePath("EnableLoopback.exe"));
    const QString command = "\"" + exe + "\"";
    EXPECT_EQ(loopbackToolCommand("/opt/quenzit bin"), command);

    // Windows reports a successful launch by a value above 32, so 42 must give true and 5 false.
    // The records are cleared in each round so that the size checks count one launch and one line.
    for (const std::intptr_t answer : {std::intptr_t {42}, std::intptr_t {5}}) {
        shell.launches.clear();
        log.clear();
        shell.runasResult = answer;
        EXPECT_EQ(openLoopbackTool(windows, "/opt/quenzit bin"), answer > 32);
        ASSERT_EQ(shell.launches.size(), 1U);
        EXPECT_EQ(shell.launches[0].first, command);
        EXPECT_EQ(shell.launches[0].second, QString());
        ASSERT_EQ(log.size(), 1U);
        // The level is the same for both answers; success and failure differ in the log only by
        // the code at the end, such as "resultCode:42".
        EXPECT_EQ(log[0].first, LogLevel::warning);
        EXPECT_EQ(log[0].second,
            "windows runas: " + command.toStdString() + "  resultCode:" + std::to_string(answer));
    }
}

// Opening a dialog here just records it, and its callback stays pending until a test answers it.
// An action that waits for its dialog therefore stays suspended until confirmMessages runs.
class RecordingDialogHost final : public DialogHost {
public:
    struct Opened {
        // Empty for a dialog opened through openCommonDialog, which has no Dialog value to record.
        std::optional<Dialog> dialog;
        QVariantMap properties;
        Closed closed;
    };
    void openCommonDialog(const QVariant&, const QVariantMap& properties, bool, Closed closed) override
    {
        opened.push_back({std::nullopt, properties, std::move(closed)});
    }
    void openDialog(Dialog dialog, const QVariantMap& properties, bool, Closed closed) override
    {
        opened.push_back({dialog, properties, std::move(closed)});
    }
    void showStatusMessage(const QString& text) override { notes.push_back(text); }

    std::vector<Opened> opened;
    std::vector<QString> notes;
};

// Actions get the global state, whose dialogs and notes go to the recording host and whose log
// lines go to lines, plus a real log service working in a temporary directory. The tests can thus
// compare what the user sees with what is logged and what is on disk.
class DiagnosticActionsTest : public ::testing::Test {
protected:
    DiagnosticActionsTest()
    {
        DiagnosticLogService::Options options {
            "com.example.app", recipient.publicKeyBase64(), [](const QString&) {}};
        service = std::make_unique<DiagnosticLogService>(clock, paths, facts, std::move(options));
        // Without this the actions' messages would not reach the recording host, and the checks on
        // opened and notes would have nothing to look at.
        global.setDialogHost(&host);
    }

    // Answers every message dialog opened so far with Confirm.
    void confirmMessages()
    {
        for (auto& each : host.opened) {
            // The callback is taken out before it is called, so the next timer tick finds it empty
            // and no dialog is answered twice.
            if (each.closed)
                std::exchange(each.closed, {})(QVariant(true));
        }
    }

    // Runs an action whose message dialog is answered as soon as it opens.
    template <class T> T runAnswering(QCoro::Task<T> task)
    {
        // The dialog opens at some later turn of the event loop, so the timer repeats every
        // millisecond instead of firing once. It ends with this function, after which nothing
        // answers dialogs any more.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [this] { confirmMessages(); });
        answer.start(1);
        return awaitTask(std::move(task));
    }

    // Declared first because the paths below are built from it; being destroyed last, it also
    // outlives the service that writes into it.
    QTemporaryDir root;
    FakeClock clock;
    int ids = 0;
    // Each call for an id gives the next number, so names built from ids do not collide within a
    // test.
    AppPath paths {{root.filePath("home"), root.filePath("tmp"), root.filePath("downloads"), root.path()},
        [this] { return std::to_string(++ids); }};
    std::shared_ptr<testkit::FakeDiagnosticFacts> facts = std::make_shared<testkit::FakeDiagnosticFacts>();
    testkit::EnvelopeRecipient recipient;
    std::unique_ptr<DiagnosticLogService> service;
    std::vector<std::string> lines;
    // Declared after lines, which its callback appends to.
    GlobalState global {[this](const std::string& line) { lines.push_back(line); }};
    RecordingDialogHost host;
};

TEST_F(DiagnosticActionsTest, ExportShowsItsMessageOnlyForASavedFile)
{
    QDir().mkpath(root.filePath("tmp"));
    service->info("Core", "connected");

    // Cancelled: nothing shown, nothing written.
    service->setSaveDialog(
        [](QString, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    // A cancelled save returns false like a failed one. The difference is that the user sees
    // nothing, which the next two checks pin down.
    EXPECT_FALSE(runAnswering(exportDiagnosticLog(global, *service)));
    EXPECT_TRUE(host.opened.empty());
    EXPECT_TRUE(host.notes.empty());

    // Saved: the sealed file where the user chose, and the message once.
    const QString target = root.filePath("chosen.diag");
    service->setSaveDialog(
        [target](QString, QString) -> QCoro::Task<std::optional<QString>> { co_return target; });
    EXPECT_TRUE(runAnswering(exportDiagnosticLog(global, *service)));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the leading marker line is compared, not the sealed content after it.
    EXPECT_TRUE(file.readAll().startsWith("TORVEK-DIAG-V1\n"));
    ASSERT_EQ(host.opened.size(), 1U);
    EXPECT_EQ(host.opened[0].dialog, DialogHost::Dialog::message);
    EXPECT_EQ(host.opened[0].properties.value("message").toString(), "诊断日志已导出");
    EXPECT_EQ(host.opened[0].properties.value("title").toString(), "提示");
    EXPECT_FALSE(host.opened[0].properties.value("cancelable").toBool()) << "it asks nothing: Confirm alone";
    EXPECT_TRUE(host.notes.empty());

    // Failing: the guard's status message in the user's words, the system's words and the
    // paths in the log line only, no success message.
    service->setSaveDialog([this](QString, QString) -> QCoro::Task<std::optional<QString>> {
        co_return root.filePath("missing-dir/out.diag");
    });
    // The target's directory was never created, so the file cannot be opened for writing and the
    // action takes its failure path.
    EXPECT_FALSE(runAnswering(exportDiagnosticLog(global, *service)));
    // The count is still 1 from the saved export above, so the failure opened no dialog of its
    // own.
    EXPECT_EQ(host.opened.size(), 1U);
    ASSERT_EQ(host.notes.size(), 1U);
    EXPECT_EQ(host.notes[0], AppLocalizations().saveFileFailed());
    EXPECT_FALSE(host.notes[0].contains(QStringLiteral("missing-dir")));
    ASSERT_FALSE(lines.empty());
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix. The path that was kept out of the user's note has to be in this line.
    EXPECT_EQ(lines.back().rfind("导出诊断日志 ===> ", 0), 0U) << lines.back();
    EXPECT_NE(lines.back().find("missing-dir"), std::string::npos) << lines.back();
}

TEST_F(DiagnosticActionsTest, ClearAnnouncesAlsoWithoutALogDirectory)
{
    service->info("Core", "connected");
    ASSERT_FALSE(service->lines().isEmpty());
    // Entries have to be written out first, or there would be no directory on disk for the
    // clearing to remove.
    awaitTask(service->flush());
    ASSERT_TRUE(QDir(root.filePath("home/diagnostic_logs")).exists());

    // The first round deletes an existing directory; the second finds none and must still succeed
    // and announce itself in the same way.
    for (int round = 0; round < 2; ++round) {
        host.opened.clear();
        runAnswering(clearDiagnosticLog(global, *service));
        EXPECT_TRUE(service->lines().isEmpty());
        EXPECT_FALSE(QDir(root.filePath("home/diagnostic_logs")).exists());
        ASSERT_EQ(host.opened.size(), 1U) << "round " << round;
        EXPECT_EQ(host.opened[0].properties.value("message").toString(), "诊断日志已清理");
        EXPECT_EQ(host.opened[0].properties.value("title").toString(), "提示");
        EXPECT_FALSE(host.opened[0].properties.value("cancelable").toBool());
    }
}

// Only the label and the modes vary, as the cases tell items apart by label and depend on the
// modes.
NavigationItem moreFixtureItem(PageLabel label, std::vector<NavigationItemMode> modes)
{
    NavigationItem item;
    item.icon = "storage";
    item.label = label;
    item.modes = std::move(modes);
    return item;
}

TEST(ToolsMoreSection, ListsOnlyEntriesTheNavigationDoesNotShowAtThatWidth)
{
    using M = NavigationItemMode;
    const NavigationItem moreMobile = moreFixtureItem(PageLabel::resources, {M::more, M::mobile});
    const NavigationItem moreDesktop = moreFixtureItem(PageLabel::logs, {M::more, M::desktop});
    struct Case {
        const char* name;
        std::vector<NavigationItem> items;
        double width;
        std::vector<PageLabel> listed;
    };
    // A "more" item is left out only where the wide layout already shows it. At 1280 that drops
    // the more+desktop item and keeps the more+mobile one; at 400 both are listed, in the order
    // they were added.
    const std::vector<Case> cases {
        {"account items, desktop", {}, 1280, {}},
        {"account items, mobile", {}, 400, {}},
        {"more+mobile, desktop", {moreMobile}, 1280, {PageLabel::resources}},
        {"more+mobile, mobile", {moreMobile}, 400, {PageLabel::resources}},
        {"more+desktop, desktop", {moreDesktop}, 1280, {}},
        {"more+desktop, mobile", {moreDesktop}, 400, {PageLabel::logs}},
        {"both, mobile keeps order", {moreDesktop, moreMobile}, 400, {PageLabel::logs, PageLabel::resources}},
    };
    for (const Case& c : cases) {
        std::vector<Override> seeds;
        // A case without items leaves the provider alone, so it checks the account's own items,
        // none of which belongs in this section.
        if (!c.items.empty()) {
            // The account module's items, then the fixture's.
            NavigationItemsState state {AccelNavigation::getItems()};
            state.value.insert(state.value.end(), c.items.begin(), c.items.end());
            seeds.push_back(navigationItemsStateProvider.overrideWithValue(state));
        }
        // A new container for each case, because the override is fixed at construction and the
        // width must not carry over.
        ProviderContainer container {std::move(seeds)};
        // The width has to be set before the selector is read, since it decides which layout the
        // list is made for.
        container.notifier(viewSizeProvider)->setState(ViewSize {c.width, 800});
        std::vector<PageLabel> listed;
        for (const NavigationItem& item : container.read(moreToolsSelectorStateProvider).navigationItems)
            listed.push_back(item.label);
        EXPECT_EQ(listed, c.listed) << c.name;
    }
}

// The application screen's "Auto launch" row writes through its field binding; the window
// manager applies the launch-at-login setting once, 600 ms after the last change.
TEST(ApplicationSettingAutoLaunch, TwoQuickTogglesRunOneUpdateWithTheFinalValue)
{
    FakeClock clock;
    FakeTimerSource timers {clock};
    ProviderContainer container {{}};
    HolderRegistry registry {container};
    registerSettingFields(registry);
    std::unique_ptr<HolderBinding> autoLaunch(registry.bind("appSettingProvider.autoLaunch"));
    ASSERT_TRUE(autoLaunch);

    // The window manager needs a window service, but this test is about the setting alone, so
    // every command does nothing and every query gives a neutral answer.
    struct NoWindow final : WindowService {
        void addListener(WindowEventListener*) override { }
        void removeListener(WindowEventListener*) override { }
        ScreenPoint position() const override { return {}; }
        WindowGeometrySize size() const override { return {}; }
        bool isMaximized() const override { return false; }
        void maximize() override { }
        void unmaximize() override { }
        void minimize() override { }
        bool isAlwaysOnTop() const override { return false; }
        void setAlwaysOnTop(bool) override { }
        void startDragging() override { }
    } window;
    QzMessenger* pluginSide = QzMessengerCreate();
    {
        // The inner block makes everything built on the messenger go out of scope before the
        // messenger is destroyed after it.
        WindowExtManager ext(QzMessengerPeer(pluginSide));
        Debouncer debouncer {timers};
        Throttler throttler {timers};
        CommonPrint print {clock, [](std::string_view) {}};
        Render render {throttler, print};
        std::vector<bool> updates;
        // Built before the first write, so that it is already listening when the setting changes.
        // The callback records each launch-at-login update with its value.
        WindowManager manager(WindowManager::Collaborators {container, window, ext, debouncer, render,
            [&updates](bool wanted) { updates.push_back(wanted); }, {}, {}, {},
            ShellLog {[](LogLevel, const std::string&) {},
                [](DiagnosticLogLevel, std::string_view, std::string_view) {}}});

        const AppSettingProps before = container.read(appSettingProvider);
        // Time runs from this write: the second toggle at 300 ms restarts the 600 ms wait, so
        // nothing has run at 899 ms and the single update comes at 900 ms. Without the restart,
        // one would have run at 600 ms.
        autoLaunch->write(true);
        timers.advance(300ms);
        autoLaunch->write(false);
        // The setting is back where it began, yet an update with false is still expected: the two
        // changes are merged in time, not cancelled against each other.
        EXPECT_EQ(container.read(appSettingProvider), before);
        timers.advance(599ms);
        EXPECT_TRUE(updates.empty());
        timers.advance(1ms);
        EXPECT_EQ(updates, std::vector<bool> {false});
        // Runs well past any wait the first toggle could have left behind, which shows that its
        // update was dropped and not merely delayed.
        timers.advance(2s);
        EXPECT_EQ(updates.size(), 1U);
    }
    QzMessengerDestroy(pluginSide);
}

} // namespace
} // namespace quenzit
