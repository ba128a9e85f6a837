// The start-up after the first frame: its steps and their order, the unreadable-preferences exit,
// the profile auto-update timer, the connectivity reaction and the install-link question.
#include "common/credentials/memory_credential_store.h"
#include "common/preferences/memory_preferences_store.h"
#include "common/time/await_blocking.h"
#include "common/time/completer.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "core/startup/app_startup.h"
#include "core/storage/damaged_config_copy.h"
#include "l10n/current_app_localizations.h"
#include "l10n/locale_value.h"

#include "action_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenzit {
namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// Handling one event may post another, so several passes are made. The number is fixed and nothing
// is waited for, so work that depends on a timer running out is not covered.
void drainStartupEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Steps that write their names; the answer to the unreadable-preferences question is given.
AttachSteps recordingSteps(
    Calls& calls, bool preferencesOpened, std::optional<bool> answer, bool kernelUp = true)
{
    // The name is copied into each step but the list is held by reference, so the list has to
    // outlive the steps made here.
    const auto note = [&calls](std::string name) { return [&calls, name] { calls.push_back(name); }; };
    // The same for steps that are awaited. They finish without suspending, so the recorded order
    // is the order in which they were started.
    const auto task = [&calls](std::string name) {
        return [&calls, name]() -> QCoro::Task<> {
            calls.push_back(name);
            co_return;
        };
    };
    AttachSteps steps;
    steps.installErrorHooks = note("errorHooks");
    steps.updateTray = note("tray");
    steps.autoUpdateProfiles = task("profiles");
    steps.autoCheckUpdate = task("updateCheck");
    steps.updateAutoLaunch = note("autoLaunch");
    steps.showOrHideWindow = note("window");
    // The steps of the question are recorded, but the decision between them is made by the real
    // handleFailedPreference, so the tests that use this helper cover that function too.
    steps.handleFailedPreference = [&calls, preferencesOpened, answer, task] {
        FailedPreferenceSteps failed;
        failed.preferencesOpened = preferencesOpened;
        // True stands for Confirm, false for Cancel, and an empty answer for a dialog that was
        // dismissed.
        failed.askClearCache = [&calls, answer]() -> QCoro::Task<std::optional<bool>> {
            calls.push_back("ask");
            co_return answer;
        };
        failed.setAside = [&calls] { calls.push_back("setAside"); };
        failed.handleExit = task("exit");
        return handleFailedPreference(std::move(failed));
    };
    steps.bringUpCore = [&calls, kernelUp]() -> QCoro::Task<bool> {
        calls.push_back("bringUp");
        co_return kernelUp;
    };
    steps.initStatus = task("initStatus");
    steps.setInit = note("init");
    steps.checkPermissions = note("permissions");
    return steps;
}

TEST(AppAttach, RunsOnceAndNeverReachesTheKernelAfterTheUnreadablePreferencesQuestion)
{
    // These steps come first in each case, before it matters whether the preferences could be
    // read. The tray and the window are thus there by the time the question is asked.
    const Calls before {"errorHooks", "tray", "profiles", "updateCheck", "autoLaunch", "window"};
    const Calls connected {"bringUp", "initStatus", "init", "permissions"};
    struct Case {
        const char* name;
        bool opened;
        std::optional<bool> answer;
        Calls after;
        // Has a default so that just the one case about a kernel that stays down needs to name it.
        bool kernelUp = true;
    };
    const std::vector<Case> cases {
        {"preferences opened", true, std::nullopt, connected},
        // Nothing to start or apply on: start-up is still done, the next Start brings one up.
        {"the kernel not brought up", true, std::nullopt, {"bringUp", "init", "permissions"}, false},
        {"unreadable, Confirm", false, true, {"ask", "setAside", "exit"}},
        {"unreadable, Cancel", false, false, {"ask", "exit"}},
        {"unreadable, dismissed", false, std::nullopt, {"ask", "exit"}},
    };
    for (const Case& c : cases) {
        GlobalState global;
        Calls calls;
        awaitBlocking(attachGlobalState(global, recordingSteps(calls, c.opened, c.answer, c.kernelUp)));
        Calls expected = before;
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(calls, expected) << c.name;
        // After the unreadable-preferences question the state does not count as attached, whatever
        // was answered, because that path ends in an exit.
        EXPECT_EQ(global.isAttached, c.opened) << c.name;

        // A second attach on the same state must record nothing at all, not even the error hooks.
        // This is tried only where the first one completed.
        if (c.opened) {
            calls.clear();
            awaitBlocking(attachGlobalState(global, recordingSteps(calls, c.opened, c.answer, c.kernelUp)));
            EXPECT_TRUE(calls.empty()) << c.name;
        }
    }
}

TEST(AppAttach, StartedStepsThatFailAreLoggedAndTheRestStillRuns)
{
    std::vector<std::string> uncaught;
    // The handler is set for the whole process and refers to a local list, so it is taken out
    // again before the test ends. The events are drained before that, while reports can still
    // arrive in the list.
    setUncaughtTimerErrorHandler([&uncaught](const std::string& message) { uncaught.push_back(message); });
    GlobalState global;
    Calls calls;
    AttachSteps steps = recordingSteps(calls, true, std::nullopt);
    steps.autoCheckUpdate = []() -> QCoro::Task<> {
        throw std::runtime_error("update server gone");
        co_return;
    };
    // This step throws directly, while the update check fails through its task. Both kinds of
    // failure have to end up at the same handler without stopping the steps after them.
    steps.updateAutoLaunch = [] { throw std::runtime_error("registry refused"); };
    awaitBlocking(attachGlobalState(global, std::move(steps)));
    drainStartupEvents();
    setUncaughtTimerErrorHandler({});

    EXPECT_TRUE(global.isAttached);
    EXPECT_EQ(calls.back(), "permissions");
    // Stops the test here when a report is missing, since the two lines below index the list. The
    // update check is started before auto-launch, so its report comes first.
    ASSERT_EQ(uncaught.size(), 2u);
    EXPECT_NE(uncaught[0].find("update server gone"), std::string::npos) << uncaught[0];
    EXPECT_NE(uncaught[1].find("registry refused"), std::string::npos) << uncaught[1];
}

// An initial apply that raises does not strand the session: the user reads why once, in a status
// message, the log keeps it, and the steps after it run, so a later start is not dropped.
TEST(AppAttach, AFailedInitialStatusIsToldOnceAndStartUpGoesOn)
{
    std::vector<std::string> logged;
    GlobalState global([&logged](const std::string& line) { logged.push_back(line); });
    test::RecordingDialogHost host;
    global.setDialogHost(&host);
    Calls calls;
    AttachSteps steps = recordingSteps(calls, true, std::nullopt);
    // Still writes its name before throwing, so the tail below can show that the step was reached
    // and that "init" and "permissions" came after it.
    steps.initStatus = [&calls]() -> QCoro::Task<> {
        calls.push_back("initStatus");
        throw std::runtime_error("Error: boom");
        co_return;
    };
    awaitBlocking(attachGlobalState(global, std::move(steps)));

    EXPECT_TRUE(global.isAttached);
    const Calls tail(calls.end() - 3, calls.end());
    EXPECT_EQ(tail, (Calls {"initStatus", "init", "permissions"}));
    // The exception's text reaches the user unchanged and exactly once. It arrives as a note, and
    // the dialog count below confirms that no dialog was opened for it.
    EXPECT_EQ(host.notes, (std::vector<std::string> {"Error: boom"}));
    EXPECT_EQ(host.dialogs, 0);
    ASSERT_EQ(logged.size(), 1u);
    // Finding the text at position 0 means that the line starts with it. What follows, such as
    // further detail about the error, is left open.
    EXPECT_EQ(logged[0].rfind("null ===> Error: boom", 0), 0u) << logged[0];
}

TEST(ProfileAutoUpdate, FirstWalkAfter1200SecondsAndTheNextOnly1200SecondsAfterItEnded)
{
    FakeClock clock;
    FakeTimerSource timers(clock);
    int walks = 0;
    // Lets the test decide how long a walk lasts: each walk puts a new completer here and waits on
    // it until the test completes it. It is empty until the first walk begins.
    std::optional<Completer<bool>> walking;
    ProfileAutoUpdateTimer timer(timers, [&]() -> QCoro::Task<> {
        ++walks;
        walking.emplace();
        auto waiting = walking->future();
        co_await std::move(waiting);
    });
    timer.arm();

    timers.advance(ProfileAutoUpdateTimer::kInterval - 1s);
    EXPECT_EQ(walks, 0);
    timers.advance(1s);
    EXPECT_EQ(walks, 1);
    // A walk that takes longer than the interval is never joined by a second one.
    timers.advance(3 * ProfileAutoUpdateTimer::kInterval);
    EXPECT_EQ(walks, 1);
    // The timer is not armed while a walk is running, which is what rules out a second one. It is
    // armed again only when the walk ends.
    EXPECT_FALSE(timer.isArmed());
    // Completing resumes the waiting walk on the spot, so the timer is already armed on the next
    // line. The interval counts from here, not from when the walk began.
    walking->complete(true);
    EXPECT_TRUE(timer.isArmed());
    timers.advance(ProfileAutoUpdateTimer::kInterval - 1s);
    EXPECT_EQ(walks, 1);
    timers.advance(1s);
    EXPECT_EQ(walks, 2);

    // The second walk has to end first. Only then is the timer armed again, so that cancel() has
    // something to stop.
    walking->complete(true);
    timer.cancel();
    timers.advance(3 * ProfileAutoUpdateTimer::kInterval);
    EXPECT_EQ(walks, 2);
}

TEST(ConnectivityReactionTest, OnlyAChangeBeyondTheVpnAsksForAnIpCheck)
{
    using R = ConnectivityResult;
    // A check is asked for when the VPN is present in both this report and the previous one, or in
    // neither. Going from ethernet to ethernet with VPN asks for none, the same report again asks
    // for one, losing the VPN asks for none, and wifi after ethernet asks for one.
    struct Step {
        ConnectivityReport report;
        bool checks;
    };
    // Each report is compared with the previous one (none before the first: no VPN).
    const std::vector<Step> steps {
        {{R::ethernet}, true},
        {{R::ethernet, R::vpn}, false},
        {{R::ethernet, R::vpn}, true},
        {{R::ethernet}, false},
        {{R::wifi}, true},
    };
    Calls lines;
    Calls diagnostics;
    int localIp = 0;
    int checks = 0;
    ConnectivityReaction reaction({[&lines](const std::string& line) { lines.push_back(line); },
        [&diagnostics](const std::string& line) { diagnostics.push_back(line); }, [&localIp] { ++localIp; },
        [&checks] { ++checks; }});
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const int before = checks;
        reaction(steps[i].report);
        EXPECT_EQ(checks - before, steps[i].checks ? 1 : 0) << "report " << i;
    }
    // The local address is refreshed on each report, including those where the VPN came or went
    // and no check was asked for.
    EXPECT_EQ(localIp, int(steps.size()));
    ASSERT_EQ(lines.size(), steps.size());
    EXPECT_EQ(lines[1], "connectivityChanged [ethernet, vpn]");
    EXPECT_EQ(diagnostics[1], "[ethernet, vpn]");

    // Before the first report no VPN is assumed, so starting with one counts as the VPN appearing.
    // The other three callbacks are empty, and the reaction has to cope with that.
    ConnectivityReaction startsOnVpn({{}, {}, {}, [&checks] { ++checks; }});
    checks = 0;
    startsOnVpn({R::wifi, R::vpn});
    EXPECT_EQ(checks, 0);
}

TEST(InstallLink, MarkupInTheUrlShowsLiterallyAndOnlyConfirmAddsTheProfile)
{
    AppLocalizations::load(LocaleValue {QStringLiteral("en"), std::nullopt, std::nullopt});
    // Holds each character that matters in rich text: angle brackets, an ampersand and double
    // quotes. Unescaped, the b tag would make part of the address bold and hide the tag itself
    // from the user.
    const QString url = QStringLiteral("https://sub.example/<b>x</b>?a=1&b=\"2\"");
    const QString message = installLinkMessage(url, QStringLiteral("#6750a4"));
    EXPECT_FALSE(message.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(message.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;?a=1&amp;b=&quot;2&quot;")))
        << message.toStdString();
    // The message is a sentence around the link: the opening text, the address in the given colour
    // and underlined, then the closing text.
    EXPECT_TRUE(message.startsWith(currentAppLocalizations().doYouWantToPass()));
    EXPECT_TRUE(message.endsWith(currentAppLocalizations().createProfile()));
    EXPECT_TRUE(message.contains(QStringLiteral("color:#6750a4; text-decoration:underline")));

    for (const std::optional<bool>& answer :
        {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
        QStringList asked;
        QStringList added;
        awaitBlocking(confirmInstallLink(
            url,
            [&asked, answer](QString link) -> QCoro::Task<std::optional<bool>> {
                asked << link;
                co_return answer;
            },
            [&added](const QString& link) { added << link; }));
        // The question gets the address as it came, not the escaped form, which is meant for
        // display alone. The same holds for the address that is added.
        EXPECT_EQ(asked, QStringList {url});
        // A dismissed question counts as a refusal, so an empty answer adds nothing, just like
        // false.
        EXPECT_EQ(added, answer.value_or(false) ? QStringList {url} : QStringList {});
    }
}

TEST(UnreadableConfig, IsCopiedBesideThePreferencesFileBeforeDefaultsReplaceIt)
{
    struct Case {
        const char* name;
        // The setting is itself a string containing JSON text, so a value that is stored properly
        // can still hold text that does not parse.
        Json stored; // null: no "config" key
        bool copied;
    };
    // Parsing is not enough to be readable: [1, 2] is valid JSON but not an object, so it is
    // copied like the text that was cut short. A missing key leaves nothing to copy.
    const std::vector<Case> cases {
        {"object", R"({"mode":"global"})", false},
        {"missing", nullptr, false},
        {"cut short", R"({"mode": "global", "appSettingProps": {)", true},
        {"JSON list", "[1, 2]", true},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        const QString path = home.filePath("shared_preferences.json");
        Json initial = Json::object();
        // A null value must not be stored under the key, because the case is about the key being
        // absent.
        if (!c.stored.is_null())
            initial["config"] = c.stored;
        MemoryCredentialStore credentials;
        Preferences preferences(std::make_unique<MemoryPreferencesStore>(initial), credentials);

        // The preferences live in memory, so the path serves only to say where the copy goes and
        // how its name begins. No file exists there beforehand, and any file found afterwards is
        // the copy.
        const std::optional<QString> copy = keepUnreadableConfigBeside(preferences, path);
        const QStringList files = QDir(home.path()).entryList(QDir::Files);
        // Checked with an assertion because the copy's path is dereferenced below.
        ASSERT_EQ(copy.has_value(), c.copied) << c.name;
        ASSERT_EQ(files.size(), c.copied ? 1 : 0) << c.name;
        if (c.copied) {
            EXPECT_TRUE(files.front().startsWith("shared_preferences.json.config-damaged-")) << c.name;
            QFile file(*copy);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
            // The copy holds the stored text itself, without the quotes and escapes it would have
            // inside the preferences file, so it can be opened and repaired directly.
            EXPECT_EQ(file.readAll().toStdString(), c.stored.get<std::string>()) << c.name;
        }
        // The stored text itself is left for the migration to judge.
        EXPECT_EQ(preferences.store()->getString("config").has_value(), !c.stored.is_null()) << c.name;
    }
}

} // namespace
} // namespace quenzit
