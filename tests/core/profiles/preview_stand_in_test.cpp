// The profile preview against the stand-in kernel: it shows exactly the configuration an apply of
// that profile writes for the kernel now, in the standard and the script override mode.
#include "action_fixture.h"
#include "core/profiles/edit_profile_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_value.h"
#include "script_evaluator.h"
#include "stand_in_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quenzit::test {
namespace {

// Serves twice: as the stored file of profile 5 and as the sound text in the editor check. The
// node name "HK 01" is the marker the preview test searches for.
constexpr const char* kPreviewProfile = R"(mixed-port: 1234
proxies:
  - {name: HK 01, type: ss, server: hk.example.com, port: 8388, cipher: aes-128-gcm, password: x}
proxy-groups:
  - {name: Proxy, type: select, proxies: [HK 01, DIRECT]}
rules:
  - DOMAIN-SUFFIX,example.com,Proxy
  - MATCH,Proxy
)";

class PreviewStandIn : public StandInKernel {
protected:
    void SetUp() override
    {
        StandInKernel::SetUp();
        startService();
        startKernel();
        ASSERT_TRUE(waitConnected());
        ASSERT_TRUE(testkit::placeScriptEvaluator(*paths));
        AppLocalizations::load(LocaleValue {"en", std::nullopt, std::nullopt});
        scripts = std::make_unique<ScriptFiles>(*paths);
        hooks.debouncer = &debouncer;
        hooks.log = log.sink();
        hooks.diagnostic = [](std::string_view, std::string_view) {};
        hooks.diagnosticError = [](std::string_view, std::string_view) {};
        hooks.paths = paths.get();
        hooks.scripts = scripts.get();
        hooks.controllerSecret = &controllerSecret;
        // There is no frame loop in the test, so the callback runs at once, inside the call that
        // hands it over.
        hooks.afterFrame = [](std::function<void()> callback) { callback(); };
        // Read when called, not when set: `profile` is still empty while the kernel is brought up
        // below and is filled in at the end of SetUp.
        hooks.inputs.currentProfile = [this] { return profile; };
        hooks.inputs.suspend = [] { return false; };
        // Answers with a copy of the `setupState` member under the id asked for, so a test
        // switches the override mode by assigning to that member between calls.
        hooks.inputs.setupState = [this](std::optional<std::int64_t> id) -> QCoro::Task<SetupState> {
            SetupState state = setupState;
            state.profileId = id;
            co_return state;
        };
        hooks.groups.updateGroups = []() -> QCoro::Task<> { co_return; };
        hooks.groups.updateGroupsDebounce = [] {};
        hooks.groups.setDelay = [](const Delay&) {};
        hooks.groups.updateCurrentGroupName = [](const std::string&) {};
        global = std::make_unique<GlobalState>([](const std::string&) {});
        hooks.global = global.get();
        // The hooks are copied into the container here, so every hook must be in place before this
        // call; a later change to the `hooks` member would not reach the actions.
        global->createContainer(
            {actionHooksProvider.overrideWithValue(std::make_shared<const ActionHooks>(hooks)),
                actionServicesProvider.overrideWithValue(ActionServices {controller.get()})},
            {}, StateServices {&clock, &timers, &providers, paths.get(), nullptr}, [](auto) {});
        global->setDialogHost(&host);
        // The kernel brought up as start-up brings it up: applies go only to a kernel that is up.
        auto up = start(global->container().notifier(coreActionProvider)->bringUp());
        // The bring-up was started without being awaited because it waits on fake time. Awaiting
        // it before this advance would leave it with a delay that never runs out.
        timers.advance(CoreAction::kMinimumConnecting);
        ASSERT_TRUE(await(up));

        profile = Profile::normal("p");
        profile->id = 5;
        // Opening a file for writing does not create missing directories, so the parent has to
        // exist first.
        QDir().mkpath(QFileInfo(paths->getProfilePath(5)).absolutePath());
        QFile file(paths->getProfilePath(5));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kPreviewProfile);
    }
    void TearDown() override
    {
        // The container holds plain pointers to the clock, timers, paths and controller of the
        // base fixture, so it has to go before the base tears those down.
        global.reset();
        StandInKernel::TearDown();
    }

    std::shared_ptr<SetupAction> setup() { return global->container().notifier(setupActionProvider); }

    std::string preview() { return await(start(setup()->getProfileWithId(5))); }
    // Applies the profile and reads back the file written for the kernel. The "<missing>" marker
    // makes an absent file show up as a difference instead of passing for an empty text.
    std::string applied()
    {
        await(startVoid(setup()->applyProfile(SetupAction::ApplyOptions {true, {}, false})));
        QFile file(paths->configFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
    }

    std::unique_ptr<ScriptFiles> scripts;
    Debouncer debouncer {timers};
    MemoryPreferencesStore preferences;
    ControllerSecret controllerSecret {preferences};
    CountingProviders providers;
    RecordingDialogHost host;
    ActionHooks hooks;
    std::unique_ptr<GlobalState> global;
    std::optional<Profile> profile;
    SetupState setupState;
};

TEST_F(PreviewStandIn, ThePreviewIsWhatAnApplyWrites)
{
    // The script adds the key 'from-script', which the profile text lacks, so its presence in the
    // preview tells whether the script ran.
    const Script script {3, "override", {}};
    scripts->save(script, "function main(c) { c.mode = 'direct'; c['from-script'] = 1; return c; }");
    struct Case {
        const char* name;
        OverwriteType type;
        std::optional<Script> script;
    };
    for (const Case& each : {Case {"standard", OverwriteType::standard, std::nullopt},
             Case {"script", OverwriteType::script, script}}) {
        SCOPED_TRACE(each.name);
        setupState.overwriteType = each.type;
        setupState.script = each.script;
        // Taken before the apply, so the preview cannot simply be reading back what this round's
        // apply writes.
        const std::string shown = preview();
        ASSERT_FALSE(shown.empty()) << host.notes.size();
        EXPECT_EQ(shown, applied());
        EXPECT_NE(shown.find("HK 01"), std::string::npos);
        // Compares two truth values: the key must be there in script mode and must be absent in
        // standard mode.
        EXPECT_EQ(shown.find("from-script") != std::string::npos, each.type == OverwriteType::script);
        // The streamed operand is evaluated on failure alone, so front() is not called on an empty
        // list.
        EXPECT_TRUE(host.notes.empty()) << host.notes.front();
    }
}

// The editor's check asks the kernel: its parse message comes back for a broken text (the view
// keeps the editor open with it) and nothing for a sound one.
TEST_F(PreviewStandIn, TheEditorsCheckCarriesTheKernelsMessage)
{
    EditProfileController form(global->container(), *profile);
    // The text opens a flow sequence and never closes it, which no YAML parser can accept.
    const std::string refused
        = await(start(form.validateEditorText(QStringLiteral("rules: [\n  - a: b: c"))));
    EXPECT_FALSE(refused.empty());
    // An accepted text gives an empty string, so callers test for emptiness to learn whether the
    // kernel agreed.
    EXPECT_EQ(await(start(form.validateEditorText(QString::fromUtf8(kPreviewProfile)))), "");
    EXPECT_TRUE(host.notes.empty());
}

} // namespace
} // namespace quenzit::test
