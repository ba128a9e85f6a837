// Gathering the inputs of a generation: what is asked of the kernel, which override data the
// overwrite type lets in, the script, the user-agent line and the controller's secret.
#include "common/preferences/memory_preferences_store.h"
#include "common/text/text_utils.h"
#include "core/actions/setup_action.h"
#include "core/config/controller_secret.h"

#include "await_task.h"
#include "script_evaluator.h"
#include "yaml_json.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenzit {
namespace {

using testkit::awaitTask;

// Answers "getConfig" with a canned parse (under "rule", as the kernel does) or a refusal.
struct CannedKernel final : CoreHandlerInterface {
    // With no refusal set, this is the reply to every method, not just getConfig. The empty object
    // stands for a profile that parses but defines nothing.
    Json config = Json::object();
    // While set, it takes the place of config: the reply then carries the error code with this
    // text as its data.
    std::optional<std::string> refusal;
    std::vector<std::pair<ActionMethod, Json>> sent;

    QCoro::Task<std::optional<ActionResult>> invokeGuarded(
        ActionMethod method, Json data, ReplyKind, std::optional<std::chrono::milliseconds>) override
    {
        // Recorded before the refusal is looked at, so a refused request counts as sent too.
        sent.emplace_back(method, data);
        ActionResult result;
        result.method = method;
        result.id = "x";
        if (refusal) {
            result.code = ResultType::error;
            result.data = *refusal;
        } else {
            result.data = config;
        }
        co_return result;
    }
    bool isConnected() const override { return true; }
};

// Runs the real setup action and core controller over a canned kernel, in a temporary folder with
// in-memory preferences. A test sets the kernel's reply, builds a state with profileState() and
// passes both settings and state through generate(), then checks the merged configuration, the
// requests sent and the lines logged. googletest builds a new fixture for each test, so no script,
// secret or log line carries over to the next.
class SetupActionTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the script cases do not go on to
    // fail for want of an evaluator.
    void SetUp() override { ASSERT_TRUE(testkit::placeScriptEvaluator(paths)); }

    // Waits for the generated text, checks that its second part is the MD5 of the first, and reads
    // the YAML back as JSON, so that tests compare values rather than layout. An error thrown by
    // the generation passes through to the test.
    Json generate(GenerationSettings settings, SetupState state)
    {
        const ProfileText profile = awaitTask(action.getProfile(std::move(settings), std::move(state)));
        EXPECT_EQ(profile.b, toMd5(profile.a));
        return kernel::yamlToJson(YAML::Load(profile.a));
    }

    // Fills in the added rules, the custom rules and the custom group whatever the type, so what
    // turns up in the result shows which of them that type lets in. The script is left unset.
    SetupState profileState(OverwriteType type)
    {
        SetupState state;
        state.profileId = 5;
        state.overwriteType = type;
        state.addedRules = {Rule::parse("DOMAIN,added.com,DIRECT", 1)};
        state.rules = {Rule::parse("DOMAIN,custom.com,DIRECT", 2)};
        ProxyGroup group;
        group.name = "Custom";
        state.proxyGroups = {group};
        return state;
    }

    // Members are built in the order declared and destroyed in reverse. The folder therefore comes
    // first: the paths are made from it, and it must outlive everything that uses them.
    QTemporaryDir dir;
    AppPath paths {
        AppPath::Folders {dir.filePath(QStringLiteral("home")), dir.path(), dir.path(), dir.path()},
        [] { return std::string("t"); }};
    // Tests save script bodies through the same object the action is given, so a saved script is
    // there for the next generation.
    ScriptFiles scripts {paths};
    CannedKernel kernelHandler;
    // Generation never starts or stops the kernel.
    struct NoLifecycle final : CoreLifecycle {
        QCoro::Task<std::string> preload() override { co_return std::string(); }
        QCoro::Task<bool> shutdown(bool) override { co_return true; }
        QCoro::Task<bool> destroy() override { co_return true; }
    } lifecycle;
    CoreController controller {kernelHandler, lifecycle, paths};
    MemoryPreferencesStore preferences;
    ControllerSecret controllerSecret {preferences};
    // Declared ahead of the action, whose log callback appends to it.
    std::vector<std::pair<LogLevel, std::string>> logLines;
    SetupAction action {SetupAction::Collaborators {controller, paths, scripts, controllerSecret,
        [this](LogLevel level, const std::string& text) { logLines.emplace_back(level, text); }}};
};

TEST_F(SetupActionTest, WithoutAProfileGivesTwoEmptyTextsAndAsksNothing)
{
    // Called directly because generate() would fail here: the MD5 of an empty text is not itself
    // empty, whereas both parts must be.
    const ProfileText profile = awaitTask(action.getProfile(GenerationSettings {}, SetupState {}));
    EXPECT_EQ(profile, (ProfileText {"", ""}));
    EXPECT_TRUE(kernelHandler.sent.empty());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SetupActionTest, AsksTheKernelToParseTheProfileAndLogsTheUserAgents)
{
    kernelHandler.config = {{"mode", "rule"}, {"rule", {"MATCH,DIRECT"}}};
    GenerationSettings settings;
    settings.userAgent = "Quenzit/v1.2 app";
    const Json merged = generate(settings, profileState(OverwriteType::standard));
    ASSERT_EQ(kernelHandler.sent.size(), 1u);
    EXPECT_EQ(kernelHandler.sent[0].first, ActionMethod::getConfig);
    // The request carries the path of the profile's file, not its content.
    EXPECT_EQ(kernelHandler.sent[0].second, paths.getProfilePath(5).toStdString());
    EXPECT_EQ(merged["global-ua"], "Quenzit/v1.2 app");
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(
        logLines[0].second, "[UA] make profile defaultUA=\"Quenzit/v1.2 app\" patchGlobalUa=\"<null>\"");

    // Cleared so that index 0 is the first line of the second generation.
    logLines.clear();
    // A user agent in the patch wins over the default one. The log line names both, with <null>
    // for a patch that has none, as in the first run.
    settings.patchClashConfig.globalUa = "mine";
    EXPECT_EQ(generate(settings, profileState(OverwriteType::standard))["global-ua"], "mine");
    EXPECT_EQ(logLines[0].second, "[UA] make profile defaultUA=\"Quenzit/v1.2 app\" patchGlobalUa=\"mine\"");
}

TEST_F(SetupActionTest, TheOverwriteTypeChoosesTheOverrideData)
{
    // The profile's own group and rule differ from those of profileState(), so each result tells
    // where its entries came from.
    kernelHandler.config
        = {{"proxy-groups", {{{"name", "Profile"}, {"type", "select"}}}}, {"rule", {"MATCH,DIRECT"}}};

    const Json standard = generate({}, profileState(OverwriteType::standard));
    // The added rule goes in front. MATCH takes all traffic, so a rule placed after it would never
    // apply.
    EXPECT_EQ(standard["rules"], Json({"DOMAIN,added.com,DIRECT", "MATCH,DIRECT"}));
    EXPECT_EQ(standard["proxy-groups"][0]["name"], "Profile");

    const Json custom = generate({}, profileState(OverwriteType::custom));
    // Custom rules replace the profile's instead of joining them: even MATCH,DIRECT is gone.
    EXPECT_EQ(custom["rules"], Json({"DOMAIN,custom.com,DIRECT"}));
    EXPECT_EQ(custom["proxy-groups"][0]["name"], "Custom");

    // A script profile without a script, or with a missing body, runs nothing and merges no
    // added or custom data.
    SetupState scripted = profileState(OverwriteType::script);
    const Json noScript = generate({}, scripted);
    EXPECT_EQ(noScript["rules"], Json({"MATCH,DIRECT"}));
    EXPECT_EQ(noScript["proxy-groups"][0]["name"], "Profile");
    // This script was never passed to scripts.save(), so there is no body to run.
    scripted.script = Script {9, "missing", {}};
    EXPECT_EQ(generate({}, scripted)["rules"], Json({"MATCH,DIRECT"}));
}

TEST_F(SetupActionTest, RunsTheScriptBeforeTheMergeAndKeepsTheSecretItsOwn)
{
    // Each layer gives its own mode: the parse says rule, the script direct and the settings
    // global. The final value shows which was laid last, and from-script shows that the script did
    // run.
    kernelHandler.config = {{"mode", "rule"}, {"rule", {"MATCH,DIRECT"}}};
    const Script script {9, "override", {}};
    scripts.save(script,
        "function main(c) { c.mode = 'direct'; c.secret = 'chosen by the script'; c['from-script'] = 1; "
        "return c; }");
    SetupState state = profileState(OverwriteType::script);
    state.script = script;

    GenerationSettings settings;
    settings.patchClashConfig.mode = Mode::global;
    settings.patchClashConfig.externalController = ExternalControllerStatus::open;
    const Json open = generate(settings, state);
    EXPECT_EQ(open["from-script"], 1);
    EXPECT_EQ(open["mode"], "global") << "the settings are laid over the script's result";
    // Neither the parse nor the script supplies this key, yet the result holds an object for it.
    EXPECT_TRUE(open["proxy-providers"].is_object());
    const std::string secret = open["secret"].get<std::string>();
    EXPECT_TRUE(isControllerSecret(secret)) << secret;
    // Matching the stored value proves the secret is the app's own and not merely well formed.
    EXPECT_EQ(preferences.getString(ControllerSecret::kPreferencesKey), secret);
    EXPECT_EQ(generate(settings, state)["secret"], secret) << "made once, then kept";

    // Closed, the secret is still the app's: a live update can open the controller.
    settings.patchClashConfig.externalController = ExternalControllerStatus::close;
    const Json closed = generate(settings, state);
    EXPECT_EQ(closed["secret"], secret) << "closed: the script's secret is not kept either";
    // A closed controller is written as an empty address, not left out.
    EXPECT_EQ(closed["external-controller"], "");
}

TEST_F(SetupActionTest, ErrorsEndTheGeneration)
{
    // The kernel's words stand for a file it read; for one that is not there the file is named.
    kernelHandler.refusal = "bad file: profiles/5.yaml";
    // Nothing has created the file of profile 5 yet, so the error names its path and the kernel's
    // text is dropped.
    try {
        awaitTask(action.getProfile({}, profileState(OverwriteType::standard)));
        ADD_FAILURE() << "generated";
    } catch (const ShownError& error) {
        EXPECT_EQ(error.what(),
            "The profile's file is missing: "
                + QDir::toNativeSeparators(paths.getProfilePath(5)).toStdString());
    }
    // From here the file exists, which is what lets the kernel's own words through. The canned
    // kernel does not read it; the refusal set below decides the reply.
    QDir().mkpath(paths.profilesPath());
    QFile profileFile(paths.getProfilePath(5));
    ASSERT_TRUE(profileFile.open(QIODevice::WriteOnly));
    profileFile.write("proxies: [\n");
    profileFile.close();

    kernelHandler.refusal = "yaml: line 3: did not find expected key";
    try {
        awaitTask(action.getProfile({}, profileState(OverwriteType::standard)));
        ADD_FAILURE() << "generated";
    } catch (const CoreError& error) {
        EXPECT_STREQ(error.what(), "yaml: line 3: did not find expected key");
    }

    // The kernel must accept the profile again, or its refusal would end the generation before the
    // script is reached.
    kernelHandler.refusal.reset();
    const Script script {10, "broken", {}};
    scripts.save(script, "function main(c) { throw new Error('no'); }");
    SetupState state = profileState(OverwriteType::script);
    state.script = script;
    EXPECT_THROW(awaitTask(action.getProfile({}, state)), ScriptError);

    // A text where tun needs a section ends the generation with a type error. The standard type
    // keeps the broken script out of this case.
    kernelHandler.config = {{"tun", "on"}};
    EXPECT_THROW(awaitTask(action.getProfile({}, profileState(OverwriteType::standard))), ConfigTypeError);
}

TEST(ControllerSecretTest, IsMadeOnceKeptAndRemadeWhenDamaged)
{
    MemoryPreferencesStore store;
    std::vector<std::string> warnings;
    ControllerSecret secret(store, [&](LogLevel, const std::string& text) { warnings.push_back(text); });
    const std::string first = secret.get();
    EXPECT_TRUE(isControllerSecret(first));
    EXPECT_EQ(secret.get(), first);
    // A second object over the same store stands for a later run of the app and finds the secret
    // already kept.
    EXPECT_EQ(ControllerSecret(store).get(), first);

    // A stored value that is not a valid secret is replaced without a warning.
    store.setString(ControllerSecret::kPreferencesKey, "short");
    const std::string remade = secret.get();
    EXPECT_TRUE(isControllerSecret(remade));
    EXPECT_NE(remade, first);
    EXPECT_TRUE(warnings.empty());

    MemoryPreferencesStore refusing;
    refusing.setRefuseWrites(true);
    ControllerSecret unkept(refusing, [&](LogLevel, const std::string& text) { warnings.push_back(text); });
    const std::string fresh = unkept.get();
    EXPECT_TRUE(isControllerSecret(fresh)) << "it still serves this run";
    // Both objects append to the same list, which was empty until now, so the one warning belongs
    // to the refused write.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].find(fresh), std::string::npos) << "never logged";
}

TEST(Md5, DigestsUtf8BytesAsLowerCaseHex)
{
    EXPECT_EQ(toMd5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(toMd5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

} // namespace
} // namespace quenzit
