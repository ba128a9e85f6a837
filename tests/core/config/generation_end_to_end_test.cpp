// Generation against the stand-in kernel: the kernel parses the profile file, the app writes the
// configuration, and the kernel reads that text back to the mapping the merge made.
#include "script_evaluator.h"
#include "stand_in_fixture.h"

#include "common/preferences/memory_preferences_store.h"
#include "common/text/text_utils.h"
#include "core/actions/setup_action.h"
#include "core/config/controller_secret.h"

#include "yaml_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quenzit::test {
namespace {

// Runs the generation on a profile file and checks its text in two ways: against a merge computed
// here from the same inputs, and against what the kernel parses from that text. The fixture starts
// the service and the kernel, then builds the action from the script files and the controller
// secret. Its settings and state are the shared inputs that generate() reads, so a test changes
// them before calling it. Profile 5 holds the source, and profile 6 takes the generated text for
// the kernel to read back.
constexpr const char* kProfile = R"(mixed-port: 1234
mode: global
proxies:
  - name: "HK 01 \"fast\""
    type: ss
    server: hk.example.com
    port: 8388
    cipher: aes-128-gcm
    password: "p@ss: #1"
    udp: true
    plugin-opts:
      mode: websocket
      headers:
        Host: cdn.example.com
  - {name: JP 01, type: trojan, server: 10.0.0.2, port: 443, password: x, sni: "", skip-cert-verify: false}
proxy-groups:
  - name: Proxy
    type: select
    proxies: [HK 01 "fast", JP 01, DIRECT]
proxy-providers:
  air:
    type: http
    url: https://sub.example/air
    interval: 3600
    path: ../../outside.yaml
rule-providers:
  ads:
    type: file
    behavior: domain
    path: /etc/hosts
hosts:
  "*.lan": 10.0.0.1
  router.home: 192.168.1.1
sniffer:
  sniff:
    HTTP:
      ports: [80, 8080-8880]
notes: |
  first line
  second line
rules:
  - DOMAIN-SUFFIX,example.com,Proxy
  - MATCH,Proxy
)";

// Creates the parent folder first and replaces earlier content. A failed assertion leaves only
// this helper, and the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Compared without regard to key order: the kernel reports the rules under another key, which
// moves them.
nlohmann::json unordered(const Json& value)
{
    // nlohmann::json sorts object keys, so the detour through text drops their order. The order of
    // arrays, and so of the rules, still counts.
    return nlohmann::json::parse(value.dump());
}

class GenerationEndToEnd : public StandInKernel {
protected:
    void SetUp() override
    {
        // Comes first because the lines below use what the base fixture sets up, such as paths.
        StandInKernel::SetUp();
        startService();
        startKernel();
        ASSERT_TRUE(testkit::placeScriptEvaluator(*paths));
        ASSERT_TRUE(waitConnected());
        // Has to exist before the action, which is built from *scripts.
        scripts = std::make_unique<ScriptFiles>(*paths);
        action = std::make_unique<SetupAction>(
            SetupAction::Collaborators {*controller, *paths, *scripts, controllerSecret, log.sink()});
        settings.userAgent = "Quenzit/v1.0";
        settings.appendSystemDns = true;
        // One string with two addresses; the merge splits it at the comma into a list of two.
        settings.patchClashConfig.hosts = {{"nas.lan", "10.0.0.5, 10.0.0.6"}};
        settings.patchClashConfig.externalController = ExternalControllerStatus::open;
        state.profileId = 5;
        // MATCH as the target stands for the target of the profile's own MATCH rule, so with
        // kProfile this becomes "DOMAIN,added.example,Proxy".
        state.addedRules = {Rule::parse("DOMAIN,added.example,MATCH", 1)};
    }

    ProfileText generate() { return await(start(action->getProfile(settings, state))); }

    std::unique_ptr<ScriptFiles> scripts;
    // Declared before controllerSecret, whose initializer uses it. Members are destroyed in
    // reverse order, so the action goes before the collaborators above it.
    MemoryPreferencesStore preferences;
    ControllerSecret controllerSecret {preferences};
    std::unique_ptr<SetupAction> action;
    GenerationSettings settings;
    SetupState state;
};

TEST_F(GenerationEndToEnd, TheKernelReadsTheTextBackAsTheMergedMapping)
{
    writeFile(paths->getProfilePath(5), kProfile);
    const ProfileText profile = generate();
    EXPECT_EQ(profile.b, toMd5(profile.a));

    // What the merge made of the kernel's own parse.
    MakeRealProfileState real;
    // These fields repeat by hand what the fixture's settings and state give the action. An input
    // changed there has to be changed here too, or the two merges differ.
    real.homePath = paths->homeDirPath().toStdString();
    real.profilesPath = paths->profilesPath().toStdString();
    real.profileId = 5;
    real.rawConfig = await(start(controller->getConfig(5)));
    real.realPatchConfig = settings.patchClashConfig;
    // The TUN settings are first resolved for the route mode; the raw ones would not have to match
    // the generated text.
    real.realPatchConfig.tun = getRealTun(real.realPatchConfig.tun, settings.routeMode);
    real.appendSystemDns = true;
    real.addedRules = state.addedRules;
    real.defaultUA = "Quenzit/v1.0";
    // Read from the same store that controllerSecret uses, so both merges carry one secret. It is
    // dereferenced unchecked and must be stored by now, hence after generate().
    real.externalControllerSecret = *preferences.getString(ControllerSecret::kPreferencesKey);
    MergeNotes notes;
    const Json merged = mergeRealProfile(real, notes);
    EXPECT_EQ(notes.warnings.size(), 1u)
        << "the file provider pointed outside; the HTTP one is placed by its URL";

    // This comparison takes the parsed text as it is; only the kernel's reading below goes through
    // unordered().
    EXPECT_EQ(kernel::yamlToJson(YAML::Load(profile.a)), merged) << profile.a;
    writeFile(paths->getProfilePath(6), QByteArray::fromStdString(profile.a));
    EXPECT_EQ(unordered(await(start(controller->getConfig(6)))), unordered(merged));

    EXPECT_EQ(merged["rules"][0], "DOMAIN,added.example,Proxy");
    // The profile's own 1234 gives way to the app's port.
    EXPECT_EQ(merged["mixed-port"], 7890);
    EXPECT_EQ(merged["proxies"][0]["password"], "p@ss: #1");
    EXPECT_EQ(merged["notes"], "first line\nsecond line\n");
    EXPECT_EQ(merged["hosts"]["nas.lan"], Json({"10.0.0.5", "10.0.0.6"}));
    // The path written in the profile is dropped: the file is named by the MD5 of the URL, in the
    // proxies folder of profile 5.
    EXPECT_EQ(merged["proxy-providers"]["air"]["path"],
        QDir::toNativeSeparators(paths->getProvidersDirPath(5) + QStringLiteral("/proxies/")).toStdString()
            + toMd5("https://sub.example/air"));
    // One line although the merge ran twice: the merge made here puts its warnings into notes, not
    // into the log.
    EXPECT_EQ(log.count("provider \"ads\" of rule-providers points outside"), 1u);
}

TEST_F(GenerationEndToEnd, AProfileTheKernelCannotParseRaisesItsMessage)
{
    writeFile(paths->getProfilePath(5), "proxies: [unclosed\n");
    // Asks the kernel about the same file first, so the expected message need not be spelled out
    // here.
    const std::string kernelMessage = await(start(controller->validateConfig(paths->getProfilePath(5))));
    ASSERT_FALSE(kernelMessage.empty());
    try {
        generate();
        // Reached only when generate() raised nothing.
        ADD_FAILURE() << "generated";
    } catch (const CoreError& error) {
        EXPECT_EQ(error.what(), kernelMessage);
    }
}

TEST_F(GenerationEndToEnd, TheSameInputsGiveTheSameTextAndDigest)
{
    writeFile(paths->getProfilePath(5), kProfile);
    const Script script {3, "override", {}};
    scripts->save(
        script, "function main(config) { config['proxy-groups'][0].type = 'url-test'; return config; }");
    // The script runs only as the chosen overwrite type, so the type and the script are set
    // together.
    state.overwriteType = OverwriteType::script;
    state.script = script;

    const ProfileText first = generate();
    const ProfileText second = generate();
    // Covers the text and its digest, as both are members of the compared pair.
    EXPECT_EQ(first, second);
    EXPECT_NE(first.a.find("type: \"url-test\""), std::string::npos);
    // SetUp still supplies the added rule, so its absence is due to the script type.
    EXPECT_EQ(first.a.find("added.example"), std::string::npos) << "added rules never join a script profile";
}

} // namespace
} // namespace quenzit::test
