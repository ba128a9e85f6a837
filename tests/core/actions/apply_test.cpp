// The profile apply pipeline and the live update.
#include "action_fixture.h"

#include "common/preferences/json_file_preferences_store.h"
#include "core/config/controller_secret.h"
#include "core/settings/external_controller_access.h"
#include "l10n/app_localizations.h"

#include <QDir>
#include <QFile>

#include <yaml-cpp/yaml.h>

namespace quenzit::test {
namespace {

using namespace std::chrono_literals;

class Apply : public ActionFixture {
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        services.inputs.setupState = [this](std::optional<std::int64_t> id) -> QCoro::Task<SetupState> {
            SetupState state;
            state.profileId = id;
            if (overwrite) {
                state.overwriteType = overwrite->first;
                state.script = overwrite->second;
            }
            co_return state;
        };
    }
    // The profile's override, when it has one.
    std::optional<std::pair<OverwriteType, Script>> overwrite;

    std::shared_ptr<Outcome<bool>> apply(bool force = false)
    {
        return startVoid(setup()->applyProfile(SetupAction::ApplyOptions {force, {}, false}));
    }
    void applied(bool force = false)
    {
        auto applying = apply(force);
        ASSERT_TRUE(settle([&] { return applying->done; }));
        if (applying->error) {
            try {
                std::rethrow_exception(applying->error);
            } catch (const std::exception& error) {
                FAIL() << error.what();
            }
        }
    }
    // An apply of a caller that only has the user told.
    void appliedAndTold()
    {
        auto applying = startVoid(setup()->applyProfileAndTell(SetupAction::ApplyOptions {}));
        ASSERT_TRUE(settle([&] { return applying->done; }));
    }
    void useProfile()
    {
        profile = Profile::normal("p");
        profile->id = 5;
    }
    void setTun(bool on)
    {
        state().notifier(patchClashConfigProvider)->update([on](PatchClashConfig config) {
            config.tun.enable = on;
            return config;
        });
    }
    // The "enable" of the written configuration's TUN section.
    bool tunEnabled() const { return YAML::Load(configFile().toStdString())["tun"]["enable"].as<bool>(); }
    QByteArray configFile() const
    {
        QFile file(paths.configFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    std::vector<AuthorizeCode> authorizeAnswers;
    int authorizeCalls = 0;
    void answerAuthorize()
    {
        services.authorizeCore = [this]() -> QCoro::Task<AuthorizeCode> {
            const std::size_t i = std::size_t(authorizeCalls++);
            co_return i < authorizeAnswers.size() ? authorizeAnswers[i] : AuthorizeCode::none;
        };
    }
};

TEST_F(Apply, UnchangedConfigurationIsSentOnlyWhenForced)
{
    createContainer();
    applied();
    EXPECT_EQ(configFile(), QByteArray()) << "no current profile: an empty file on the first apply";
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u);
    EXPECT_TRUE(log.contains(LogLevel::info, "setup ===> null"));

    QFile::remove(paths.configFilePath());
    applied();
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u);
    EXPECT_FALSE(QFile::exists(paths.configFilePath())) << "nothing written";
    EXPECT_EQ(groupRefreshes, 1);

    applied(true);
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 2u);
    EXPECT_TRUE(QFile::exists(paths.configFilePath()));
    EXPECT_EQ(groupRefreshes, 2);
    EXPECT_EQ(providers.syncs, 2);
    EXPECT_EQ(kernel.lastData(ActionMethod::setupConfig),
        Json(R"({"selected-map":{},"test-url":"https://www.gstatic.com/generate_204"})"));
}

// A preferences file that cannot be written keeps no secret, yet the run has one: the settings
// row and every generation read the same, so the configuration stays the same between applies and
// the kernel loads it once.
TEST_F(Apply, ASecretThePreferencesCannotKeepServesTheWholeRun)
{
    // A file where the preferences' folder should be: nothing can be written below it, not even
    // by an administrator.
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const std::unique_ptr<JsonFilePreferencesStore> store
        = JsonFilePreferencesStore::open(blocker + QStringLiteral("/preferences.json"));
    ControllerSecret secret(*store, log.sink());
    services.controllerSecret = &secret;
    createContainer();
    useProfile();

    const std::string first = secret.get();
    EXPECT_TRUE(isControllerSecret(first)) << first;
    EXPECT_EQ(secret.get(), first);
    EXPECT_EQ(state().read(externalControllerSecretProvider), first) << "the settings row shows it";
    EXPECT_EQ(store->getString(ControllerSecret::kPreferencesKey), std::nullopt) << "nothing was kept";

    applied();
    applied();
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u) << "the second apply found nothing changed";
    EXPECT_EQ(YAML::Load(configFile().toStdString())["secret"].as<std::string>(), first);
    EXPECT_EQ(log.count("the external controller's secret could not be kept"), 1u);
}

TEST_F(Apply, KernelRepliesDecideSuccess)
{
    struct Case {
        const char* name;
        std::optional<std::string> reply; // none: no reply at all
        bool success;
        CoreStatus status = CoreStatus::connected;
    };
    for (const Case& c :
        {Case {"empty", "", true}, Case {"empty configuration", "the configuration file is empty", true},
            Case {"refused", "yaml: unmarshal errors", false}, Case {"no reply", std::nullopt, false},
            Case {"no reply, the kernel gone meanwhile", std::nullopt, false, CoreStatus::disconnected}}) {
        SCOPED_TRACE(c.name);
        kernel.replies.clear();
        host.notes.clear();
        groupRefreshes = 0;
        createContainer();
        // Gone: its pipe went, its end not yet handled.
        kernel.connected = c.status == CoreStatus::connected;
        global().lastConfigDigest.reset();
        if (c.reply)
            kernel.answer(ActionMethod::setupConfig, *c.reply);
        else
            kernel.silence(ActionMethod::setupConfig);
        const int checks = state().read(checkIpNumProvider);
        appliedAndTold();
        EXPECT_EQ(groupRefreshes, c.success ? 1 : 0);
        EXPECT_EQ(state().read(checkIpNumProvider), checks + (c.success ? 1 : 0));
        if (c.success) {
            EXPECT_TRUE(host.notes.empty());
            EXPECT_EQ(global().lastConfigDigest, std::optional<std::string>(""));
        } else if (c.status != CoreStatus::connected) {
            EXPECT_TRUE(host.notes.empty()) << "the crash handler has told the user already";
            EXPECT_EQ(global().lastConfigDigest, std::nullopt);
        } else {
            ASSERT_EQ(host.notes.size(), 1u);
            // The kernel's own refusal is shown after what it refused; a silent kernel in the
            // user's words.
            EXPECT_EQ(host.notes[0],
                c.reply ? "The core refused the configuration: " + *c.reply
                        : AppLocalizations().coreNoAnswer().toStdString());
            if (!c.reply) {
                EXPECT_TRUE(log.contains(LogLevel::warning,
                    "apply failed ===> " + AppLocalizations().coreNoAnswer().toStdString()
                        + " (the kernel did not answer the configuration request)"));
            }
            EXPECT_EQ(global().lastConfigDigest, std::nullopt) << "a refused load is tried again";
            const std::size_t loads = kernel.count(ActionMethod::setupConfig);
            appliedAndTold();
            EXPECT_EQ(kernel.count(ActionMethod::setupConfig), loads + 1);
        }
    }
}

TEST_F(Apply, AppliesRunOneAtATimeInTheOrderAsked)
{
    createContainer();
    auto slow = kernel.hold(ActionMethod::setupConfig);
    kernel.answer(ActionMethod::setupConfig, "");
    auto first = apply(true);
    auto second = apply(true);
    ASSERT_TRUE(settle([&] { return kernel.count(ActionMethod::setupConfig) == 1; }));
    timers.advance(5000ms);
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u) << "the second waits for the first";
    EXPECT_FALSE(second->done);

    slow.complete(ScriptedKernel::result(ActionMethod::setupConfig, ""));
    ASSERT_TRUE(settle([&] { return first->done && second->done; }));
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 2u);
}

TEST_F(Apply, FailedTunInstallationAppliesWithoutTunAndAsksAgain)
{
    useProfile();
    authorizeAnswers = {AuthorizeCode::error, AuthorizeCode::error};
    answerAuthorize();
    createContainer();
    setTun(true);
    applied();
    EXPECT_EQ(authorizeCalls, 1);
    EXPECT_FALSE(tunEnabled());
    EXPECT_TRUE(state().read(patchClashConfigProvider).tun.enable) << "the user's switch stays on";

    applied();
    EXPECT_EQ(authorizeCalls, 2) << "asked again";
}

TEST_F(Apply, SuccessfulTunInstallationRestartsAndAppliesWithTun)
{
    useProfile();
    authorizeAnswers = {AuthorizeCode::success, AuthorizeCode::none};
    answerAuthorize();
    createContainer();
    state().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    setTun(true);
    applied();
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 0u) << "the apply ends at once";

    ASSERT_TRUE(settle([&] {
        timers.advance(100ms);
        return kernel.count(ActionMethod::setupConfig) == 1 && groupRefreshes >= 1;
    }));
    EXPECT_EQ(lifecycle.shutdowns, std::vector<bool> {true});
    EXPECT_EQ(authorizeCalls, 2);
    EXPECT_TRUE(tunEnabled());
}

TEST_F(Apply, LiveUpdateSendsTheFinalValuesOnce)
{
    createContainer();
    for (const std::int64_t port : {7891, 7892, 7893}) {
        state().notifier(patchClashConfigProvider)->update([port](PatchClashConfig config) {
            config.mixedPort = port;
            config.mode = Mode::global;
            return config;
        });
        setup()->updateConfigDebounce();
        timers.advance(200ms);
    }
    timers.advance(399ms);
    EXPECT_EQ(kernel.count(ActionMethod::updateConfig), 0u);
    timers.advance(1ms);
    ASSERT_EQ(kernel.count(ActionMethod::updateConfig), 1u);
    const Json sent = Json::parse(kernel.lastData(ActionMethod::updateConfig).get<std::string>());
    EXPECT_EQ(sent["mixed-port"], 7893);
    EXPECT_EQ(sent["mode"], "global");

    kernel.silence(ActionMethod::updateConfig);
    state().notifier(coreStatusProvider)->setState(CoreStatus::connected);
    setup()->updateConfigDebounce();
    timers.advance(600ms);
    ASSERT_TRUE(settle([&] { return !host.notes.empty(); }));
    EXPECT_EQ(host.notes[0], AppLocalizations().coreNoAnswer().toStdString());
}

TEST_F(Apply, DebouncedAndAfterFrameAppliesUseTheLastFlagsAndReportFailures)
{
    createContainer();
    setup()->applyProfileDebounce(true, false);
    setup()->applyProfileDebounce(false, true);
    auto held = kernel.hold(ActionMethod::setupConfig);
    timers.advance(600ms);
    EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 1u);
    EXPECT_FALSE(state().read(loadingProvider(LoadingTag::proxies))) << "the last call was silent";
    held.complete(ScriptedKernel::result(ActionMethod::setupConfig, ""));
    ASSERT_TRUE(settle([&] { return groupRefreshes == 1; }));

    // A failure is told once, in words that say what failed, and goes no further.
    useProfile();
    writeProfileFile(5);
    kernel.refuse(ActionMethod::getConfig, "cannot parse");
    setup()->autoApplyProfile();
    EXPECT_EQ(kernel.count(ActionMethod::getConfig), 0u);
    runFrame();
    ASSERT_TRUE(settle([&] { return !host.notes.empty(); }));
    EXPECT_EQ(host.notes,
        std::vector<std::string> {"Still on the previous configuration. The profile's file is not a valid "
                                  "configuration: cannot parse"});
    EXPECT_TRUE(uncaught.empty()) << uncaught.front();
}

// What the user reads names what failed before the engine's words: the override script, and the
// profile's file when the kernel cannot parse it, is not there, or cannot be read (a folder in its
// place), with its path rather than a parser's words for those. Nothing is loaded, so the
// configuration kept is not mentioned.
TEST_F(Apply, AFailedApplySaysWhatFailed)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string note;
        // Else the note begins so: the engine's words follow (or the evaluator's failure to
        // start from the test's folders, a script failure all the same).
        bool whole = true;
    };
    const QString file = QDir::toNativeSeparators(paths.getProfilePath(5));
    const Script throwing {10, "throws", {}};
    const Case cases[] = {
        {"a script that throws",
            [&] {
                writeProfileFile(5);
                scripts.save(throwing, "function main(c) { throw new Error('boom'); }");
                overwrite = {OverwriteType::script, throwing};
            },
            "The override script ", false},
        {"a file the kernel cannot parse",
            [&] {
                writeProfileFile(5);
                kernel.refuse(ActionMethod::getConfig, "yaml: line 1: did not find expected key");
            },
            "The profile's file is not a valid configuration: yaml: line 1: did not find expected key"},
        {"a missing file", [&] { kernel.refuse(ActionMethod::getConfig, "bad file: " + file.toStdString()); },
            "The profile's file is missing: " + file.toStdString()},
        {"a folder in the file's place",
            [&] {
                QDir().mkpath(paths.getProfilePath(5));
                kernel.refuse(ActionMethod::getConfig,
                    "basic_filebuf::underflow error reading the file: Is a directory");
            },
            "The profile's file cannot be read: " + file.toStdString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kernel.replies.clear();
        host.notes.clear();
        overwrite.reset();
        QDir(paths.profilesPath()).removeRecursively();
        useProfile();
        c.arrange();
        createContainer();
        appliedAndTold();
        ASSERT_EQ(host.notes.size(), 1u);
        if (c.whole) {
            EXPECT_EQ(host.notes[0], c.note);
        } else {
            EXPECT_EQ(host.notes[0].rfind(c.note, 0), 0u) << host.notes[0];
            EXPECT_GT(host.notes[0].size(), c.note.size()) << host.notes[0];
        }
        EXPECT_EQ(kernel.count(ActionMethod::setupConfig), 0u);
    }
}

// One failure the user has not acted on since is told once, whatever sentence its apply would put
// it in: start-up's "Not connected. X" is not followed by "X" from the apply after the
// subscription download. Each apply the user asks for (a start, leaving the override page, another
// profile made current) gets its own answer, even the same one; a success forgets what was told.
TEST_F(Apply, OneFailureIsToldOnceAndEachApplyTheUserAsksForAgain)
{
    useProfile();
    writeProfileFile(5);
    createContainer();
    state().notifier(initProvider)->setState(true);
    // Each reading of the profile refused alike.
    const auto refused = [&] {
        kernel.replies.clear();
        for (int i = 0; i < 8; ++i)
            kernel.refuse(ActionMethod::getConfig, "cannot parse");
    };
    const std::string told = "The profile's file is not a valid configuration: cannot parse";
    refused();
    auto starting = startVoid(setup()->updateStatus(true));
    ASSERT_TRUE(settle([&] { return starting->done; }));
    EXPECT_EQ(host.notes, std::vector<std::string> {"Not connected. " + told});

    // The subscription download's apply, and any other nobody asked for.
    setup()->applyProfileDebounce(false, true);
    timers.advance(600ms);
    ASSERT_TRUE(settle([&] { return log.count("apply failed ===> ") == 2; }));
    appliedAndTold();
    EXPECT_EQ(log.count("apply failed ===> "), 3u) << "both applies ran and failed";
    EXPECT_EQ(host.notes.size(), 1u) << "the same failure, not acted on since";

    // Leaving the override page after an edit that fails the same way.
    setup()->autoApplyProfile();
    runFrame();
    ASSERT_TRUE(settle([&] { return host.notes.size() == 2; }));
    EXPECT_EQ(host.notes.back(), told);
    // Another profile made current.
    setup()->fullSetup();
    ASSERT_TRUE(settle([&] { return host.notes.size() == 3; }));
    EXPECT_EQ(host.notes.back(), told);

    kernel.replies.clear();
    appliedAndTold();
    refused();
    appliedAndTold();
    EXPECT_EQ(host.notes.size(), 4u);
    EXPECT_EQ(host.notes.back(), "Still on the previous configuration. " + told);
    EXPECT_EQ(host.dialogs, 0) << "failures are status messages, never dialogs";
}

TEST_F(Apply, PreviewShowsItsFailure)
{
    createContainer();
    writeProfileFile(9);
    kernel.refuse(ActionMethod::getConfig, "bad profile");
    auto preview = start(setup()->getProfileWithId(9));
    ASSERT_TRUE(settle([&] { return preview->done; }));
    EXPECT_EQ(*preview->value, "");
    EXPECT_EQ(host.notes, std::vector<std::string> {"bad profile"});
}

} // namespace
} // namespace quenzit::test
