#pragma once

// The action controllers in a container of their own, over a kernel the test answers by hand,
// fake time and a dialog host that keeps the status messages.
#include "kernel_test_support.h"

#include "common/preferences/memory_preferences_store.h"
#include "common/time/completer.h"
#include "common/time/debouncer.h"
#include "core/actions/action_hooks.h"
#include "core/actions/action_services.h"
#include "core/actions/common_action.h"
#include "core/actions/core_action.h"
#include "core/actions/setup_action.h"
#include "core/kernel/core_controller.h"
#include "core/override/script_files.h"
#include "providers/busy_holders.h"
#include "providers/global_state.h"
#include "providers/kernel_state_holders.h"
#include "providers/log_holders.h"
#include "providers/network_holders.h"
#include "providers/platform_holders.h"
#include "providers/settings_holders.h"
#include "providers/traffic_holders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace quenzit::test {

// Answers each request at once with a neutral success unless the test queued replies for its
// method: those are used in turn, the last one repeating; a pending Completer holds the reply back.
class ScriptedKernel final : public CoreHandlerInterface {
public:
    using Reply = Completer<std::optional<ActionResult>>;

    QCoro::Task<std::optional<ActionResult>> invokeGuarded(
        ActionMethod method, Json data, ReplyKind kind, std::optional<std::chrono::milliseconds>) override
    {
        sent.emplace_back(method, data);
        auto queued = replies.find(method);
        if (queued != replies.end() && !queued->second.empty()) {
            Reply reply = queued->second.front();
            if (queued->second.size() > 1)
                queued->second.pop_front();
            co_return co_await reply.future();
        }
        co_return neutral(method, kind);
    }
    bool isConnected() const override { return connected; }

    // A reply with this data, ready at once.
    void answer(ActionMethod method, Json data)
    {
        Reply reply;
        reply.complete(result(method, std::move(data)));
        replies[method].push_back(reply);
    }
    // A reply the test completes later.
    Reply hold(ActionMethod method)
    {
        Reply reply;
        replies[method].push_back(reply);
        return reply;
    }
    // An error result with the kernel's message.
    void refuse(ActionMethod method, std::string message)
    {
        Reply reply;
        ActionResult r = result(method, std::move(message));
        r.code = ResultType::error;
        reply.complete(std::move(r));
        replies[method].push_back(reply);
    }
    void silence(ActionMethod method)
    {
        Reply reply;
        reply.complete(std::nullopt);
        replies[method].push_back(reply);
    }

    static ActionResult result(ActionMethod method, Json data)
    {
        ActionResult r;
        r.method = method;
        r.data = std::move(data);
        r.id = std::string(enumName(method)) + "#1";
        return r;
    }

    std::vector<ActionMethod> methods() const
    {
        std::vector<ActionMethod> out;
        for (const auto& [method, data] : sent)
            out.push_back(method);
        return out;
    }
    std::size_t count(ActionMethod method) const
    {
        std::size_t n = 0;
        for (const auto& [m, data] : sent)
            n += m == method;
        return n;
    }
    Json lastData(ActionMethod method) const
    {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == method)
                return it->second;
        return nullptr;
    }

    bool connected = true;
    std::vector<std::pair<ActionMethod, Json>> sent;
    std::map<ActionMethod, std::deque<Reply>> replies;

private:
    static std::optional<ActionResult> neutral(ActionMethod method, ReplyKind kind)
    {
        switch (method) {
        case ActionMethod::getTraffic:
        case ActionMethod::getTotalTraffic:
            return result(method, R"({"up":1,"down":2})");
        case ActionMethod::getExternalProviders:
            return result(method, "[]");
        case ActionMethod::getConfig:
            return result(method,
                Json {{"proxies", Json::array()}, {"proxy-groups", Json::array()},
                    {"rules", Json::array({"MATCH,DIRECT"})}});
        default:
            break;
        }
        switch (kind) {
        case ReplyKind::boolean:
            return result(method, true);
        case ReplyKind::object:
            return result(method, Json::object());
        default:
            return result(method, "");
        }
    }
};

class RecordingDialogHost final : public DialogHost {
public:
    void openCommonDialog(const QVariant&, const QVariantMap&, bool, Closed) override { ++dialogs; }
    void openDialog(Dialog, const QVariantMap&, bool, Closed) override { ++dialogs; }
    void showStatusMessage(const QString& text) override { notes.push_back(text.toStdString()); }

    std::vector<std::string> notes;
    int dialogs = 0;
};

class CountingProviders final : public KernelProviderSource {
public:
    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders() override
    {
        ++syncs;
        co_return std::vector<ExternalProvider> {};
    }
    QCoro::Task<Json> getConfig(std::int64_t) override { co_return Json::object(); }
    int syncs = 0;
};

class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        setUncaughtTimerErrorHandler([this](const std::string& message) { uncaught.push_back(message); });
        lifecycle.connect = [this] { kernel.connected = true; };
        services.debouncer = &debouncer;
        services.log = log.sink();
        services.diagnostic = [this](std::string_view module, std::string_view message) {
            diagnostics.push_back(std::string(module) + ": " + std::string(message));
        };
        services.diagnosticError = [this](std::string_view module, std::string_view message) {
            diagnostics.push_back("ERROR " + std::string(module) + ": " + std::string(message));
        };
        services.paths = &paths;
        services.scripts = &scripts;
        services.controllerSecret = &controllerSecret;
        services.afterFrame
            = [this](std::function<void()> callback) { frameCallbacks.push_back(std::move(callback)); };
        services.inputs.currentProfile = [this] { return profile; };
        services.inputs.suspend = [this] { return suspended; };
        // A profile without override data; the database-backed reading has its own tests.
        services.inputs.setupState = [](std::optional<std::int64_t> id) -> QCoro::Task<SetupState> {
            SetupState state;
            state.profileId = id;
            co_return state;
        };
        services.groups.updateGroups = [this]() -> QCoro::Task<> {
            ++groupRefreshes;
            co_return;
        };
        services.groups.updateGroupsDebounce = [this] { groupRefreshTimes.push_back(clock.now()); };
        services.groups.setDelay = [this](const Delay& delay) { delays.push_back(delay); };
        services.groups.updateCurrentGroupName
            = [this](const std::string& name) { groupNames.push_back(name); };
    }

    void TearDown() override { setUncaughtTimerErrorHandler({}); }

    // A new GlobalState with a new container; call after adjusting `services`.
    void createContainer()
    {
        globalState
            = std::make_unique<GlobalState>([this](const std::string& line) { appLines.push_back(line); });
        services.global = globalState.get();
        GlobalState& global = *globalState;
        global.createContainer(
            {actionHooksProvider.overrideWithValue(std::make_shared<const ActionHooks>(services)),
                actionServicesProvider.overrideWithValue(ActionServices {&controller})},
            {}, StateServices {&clock, &timers, &providers, &paths, nullptr}, [](auto) {});
        global.setDialogHost(&host);
        bringKernelUp();
    }

    // The kernel brought up as start-up brings it up; what that sent and noted is forgotten, so a
    // test sees only its own.
    void bringKernelUp()
    {
        auto up = start(state().notifier(coreActionProvider)->bringUp());
        timers.advance(CoreAction::kMinimumConnecting);
        ASSERT_TRUE(settle([&] { return up->done; }));
        ASSERT_TRUE(up->value.value_or(false));
        kernel.sent.clear();
        diagnostics.clear();
        log.lines.clear();
        lifecycle.preloads = 0;
        lifecycle.shutdowns.clear();
        groupRefreshes = 0;
    }

    GlobalState& global() { return *globalState; }
    ProviderContainer& state() { return globalState->container(); }
    std::shared_ptr<SetupAction> setup() { return state().notifier(setupActionProvider); }

    // Processes events and due fake timers until `done` holds.
    bool settle(const std::function<bool()>& done)
    {
        return pumpUntil([&] {
            timers.runDue();
            return done();
        });
    }
    // The profile's file as a download leaves it (the kernel here parses nothing of it).
    // A new container whose current profile (id 5) has its file written.
    // A table's next case on a fresh container with the profile: nothing the last case sent, was
    // answered or told stays.
    void freshCase()
    {
        kernel.sent.clear();
        kernel.replies.clear();
        host.notes.clear();
        createContainerWithProfile();
    }
    void createContainerWithProfile()
    {
        profile = Profile::normal("p");
        profile->id = 5;
        writeProfileFile(5);
        createContainer();
    }
    void writeProfileFile(std::int64_t id)
    {
        QDir().mkpath(paths.profilesPath());
        QFile file(paths.getProfilePath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("proxies: []\n");
    }
    void runFrame()
    {
        auto callbacks = std::exchange(frameCallbacks, {});
        for (auto& callback : callbacks)
            callback();
    }

    QTemporaryDir dir;
    FakeClock clock;
    FakeTimerSource timers {clock};
    Debouncer debouncer {timers};
    LogCapture log;
    ScriptedKernel kernel;
    ScriptedLifecycle lifecycle;
    AppPath paths {AppPath::Folders {dir.filePath(QStringLiteral("home")),
                       dir.filePath(QStringLiteral("tmp")), dir.path(), dir.path()},
        [] { return std::string("1"); }};
    CoreController controller {kernel, lifecycle, paths, CoreController::kGeoAssetPrefix, log.sink()};
    ScriptFiles scripts {paths};
    MemoryPreferencesStore preferences;
    ControllerSecret controllerSecret {preferences};
    CountingProviders providers;
    RecordingDialogHost host;
    ActionHooks services;

    std::optional<Profile> profile;
    bool suspended = false;
    int groupRefreshes = 0;
    std::vector<Clock::WallTime> groupRefreshTimes;
    std::vector<Delay> delays;
    std::vector<std::string> groupNames;
    std::vector<std::string> diagnostics;
    std::vector<std::string> appLines;
    std::vector<std::string> uncaught;
    std::vector<std::function<void()>> frameCallbacks;
    // Last, so that it goes first: its container reaches the host and, through the hooks, the
    // records above.
    std::unique_ptr<GlobalState> globalState;
};

} // namespace quenzit::test
