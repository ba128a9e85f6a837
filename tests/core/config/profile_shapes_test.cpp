// Profiles in the shapes that public subscriptions take, each imported (downloaded, checked by
// the stand-in kernel, saved), generated into the kernel configuration and loaded by the kernel:
// anchors and merge keys, flow and block styles, legacy section names, emoji names, explicit
// tags, sections without a value, null optional fields and thousands of rules.
#include "stand_in_fixture.h"

#include "common/http/http_client.h"
#include "common/preferences/memory_preferences_store.h"
#include "common/text/text_utils.h"
#include "core/actions/setup_action.h"
#include "core/kernel/kernel_config_validator.h"
#include "core/profiles/profile_extension.h"

#include "yaml_json.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace quenzit::test {
namespace {

// A subscription server that hands out the profile text it was given.
class SubscriptionBytes final : public HttpClient {
public:
    QByteArray body;
    // Ignores the address and answers 200 with the current body, so body has to be set before the
    // import starts.
    QCoro::Task<HttpResponse> getBytes(QUrl) override { co_return HttpResponse {200, {}, body}; }
};

// What became of one profile: the generated text read back, the warnings, and what the kernel
// holds once it loaded the text.
struct ShapeRun {
    std::string text;
    // Parsed from text without the kernel, so a check can tell what was written from what was
    // loaded.
    Json written;
    ProxiesData loaded;
    std::vector<ExternalProvider> providers;
};

// A key written in a mapping wins over a merged one: Backup keeps type fallback and takes interval
// 300 from the anchor. In a list of merges the earlier mapping wins, so Sea is http with its own
// url and path and takes only the keys it lacks, such as interval 3600, from the provider anchor.
constexpr const char* kAnchorsAndMerges = R"(mixed-port: 7890
x-group: &group
  type: url-test
  url: http://probe.example/generate_204
  interval: 300
  tolerance: 50
x-provider: &provider
  type: file
  interval: 3600
  path: ../../outside.yaml
  health-check:
    enable: true
    url: http://probe.example/generate_204
    interval: 600
proxies:
  - &node {name: HK 01, type: ss, server: hk.example, port: 8388, cipher: aes-128-gcm, password: p}
  - {<<: *node, name: HK 02, server: hk2.example}
proxy-groups:
  - name: Auto
    <<: *group
    proxies: [HK 01, HK 02]
  - name: Backup
    <<: *group
    type: fallback
    use: [Air]
  - {name: Proxy, type: select, proxies: [Auto, Backup, DIRECT]}
proxy-providers:
  Air:
    <<: *provider
  Sea:
    <<: [{type: http, url: "http://sub.example/sea", path: ./sea.yaml}, *provider]
rules:
  - MATCH,Proxy
)";

// The whole document is one flow mapping over several lines, with plain, single-quoted and
// double-quoted scalars mixed.
constexpr const char* kFlowAndBlock = R"({mixed-port: 7890, mode: rule,
  proxies: [{name: a1, type: trojan, server: t.example, port: 443, password: x, sni: t.example},
    {name: a2, type: vmess, server: v.example, port: 443, uuid: 5f1c3a9e-7d2b-4c1a-9e3f-0b7d2c4a6e81,
     alterId: 0, cipher: auto, ws-opts: {path: /ray, headers: {Host: v.example}}}],
  proxy-groups: [{name: Pick, type: select, proxies: [a1, a2]},
    {name: Balance, type: load-balance, strategy: round-robin, proxies: [a1, a2],
     url: 'http://probe.example/generate_204', interval: 300}],
  rules: ['DOMAIN-SUFFIX,flow.example,Pick', "MATCH,Balance"]}
)";

// List items start on the line after their dash, and the ">-" scalar joins its lines with a space
// and drops the final line break.
constexpr const char* kBlockWithLiterals = R"(mixed-port: 7890
proxies:
  -
    name: b1
    type: ss
    server: b.example
    port: 8388
    cipher: chacha20-ietf-poly1305
    password: >-
      folded
      secret
proxy-groups:
  -
    name: Relay
    type: relay
    proxies:
      - b1
      - DIRECT
rules:
  - DOMAIN,b.example,Relay
  - MATCH,Relay
)";

// There is no section named rules, so an added rule finds no MATCH target to take over.
constexpr const char* kLegacyKeys = R"(port: 7890
Proxy:
  - {name: old1, type: ss, server: o.example, port: 1, cipher: aes-128-gcm, password: p}
Proxy Group:
  - {name: Old, type: select, proxies: [old1]}
Rule:
  - MATCH,Old
)";

// The first group lists a group that is defined only after it, so members cannot be resolved in
// one pass from top to bottom.
constexpr const char* kEmojiNames = R"(mixed-port: 7890
proxies:
  - {name: "🇭🇰 香港 01", type: ss, server: hk.example, port: 1, cipher: aes-128-gcm, password: p}
  - {name: "🇯🇵 日本 01 ⚡", type: ss, server: jp.example, port: 1, cipher: aes-128-gcm, password: p}
proxy-groups:
  - {name: 🚀 节点选择, type: select, proxies: [♻️ 自动选择, "🇭🇰 香港 01", "🇯🇵 日本 01 ⚡"]}
  - {name: ♻️ 自动选择, type: url-test, url: "http://probe.example/generate_204", interval: 300,
     proxies: ["🇭🇰 香港 01", "🇯🇵 日本 01 ⚡"]}
  - {name: 🐟 漏网之鱼, type: select, proxies: [🚀 节点选择, DIRECT]}
rules:
  - GEOIP,CN,DIRECT
  - MATCH,🐟 漏网之鱼
)";

// A plain 1234 would be read as a number; the !!str tag makes it a string, and that has to survive
// being written and read again.
constexpr const char* kTagsAndNulls = R"(mixed-port: 7890
proxies:
  - name: wg
    type: wireguard
    server: w.example
    port: 51820
    private-key: !!str 1234
    public-key: !!str 1234
    ip: 172.16.0.2
    udp: null
proxy-groups:
  - {name: Hidden, type: select, proxies: [wg], hidden: null, icon: null, url: null}
rules:
  - MATCH,Hidden
)";

// A key without a value reads as null, not as an empty list, for both proxies and proxy-groups.
constexpr const char* kEmptySections = R"(mixed-port: 7890
proxies:
proxy-groups:
proxy-providers:
  Air: {type: http, url: "http://sub.example/air", interval: 3600}
rules:
  - MATCH,DIRECT
)";

// Builds 2499 domain rules and a closing MATCH, 2500 in all. Odd numbers go to Out and even ones
// to DIRECT, so a rule that slipped by one place shows a wrong target as well as a wrong name.
std::string manyRules()
{
    std::string text = "mixed-port: 7890\nproxies:\n  - {name: n1, type: ss, server: n.example, port: 1, "
                       "cipher: aes-128-gcm, password: p}\nproxy-groups:\n  - {name: Out, type: select, "
                       "proxies: [n1, DIRECT]}\nrules:\n";
    for (int i = 0; i < 2499; ++i)
        text
            += "  - DOMAIN-SUFFIX,site" + std::to_string(i) + ".example," + (i % 2 ? "Out" : "DIRECT") + "\n";
    return text + "  - MATCH,Out\n";
}

// Compared without regard to key order: the kernel reports the rules under another key, which
// moves them.
nlohmann::json unorderedJson(const Json& value)
{
    // Sorts the object keys by passing through nlohmann::json; arrays keep their order, so the
    // rules are still compared in sequence.
    return nlohmann::json::parse(value.dump());
}

// Takes a profile along the whole path: run() imports it, generates the configuration and has the
// kernel load it, and the test then gives the generated text back to the kernel as a profile of
// its own. The kernel has to be connected and initialised before the first run. It is shared by
// all the cases, so they are kept apart by profile id.
class ProfileShapes : public StandInKernel {
protected:
    void SetUp() override
    {
        StandInKernel::SetUp();
        startService();
        startKernel();
        ASSERT_TRUE(waitConnected());
        ASSERT_TRUE(await(start(controller->init(10))));
        scripts = std::make_unique<ScriptFiles>(*paths);
        action = std::make_unique<SetupAction>(
            SetupAction::Collaborators {*controller, *paths, *scripts, controllerSecret, log.sink()});
        // Gets a plain pointer; the controller stays owned by the fixture and has to outlive the
        // validator.
        validator = std::make_unique<KernelConfigValidator>(controller.get());
    }

    // Imports the text as profile `id` from a subscription address, generates its configuration
    // with one added rule, and has the kernel load what was generated.
    ShapeRun run(std::int64_t id, const std::string& text)
    {
        // The server, and the extension built on it, live until the end of run(), so they outlast
        // the awaited import.
        SubscriptionBytes server;
        server.body = QByteArray::fromStdString(text);
        ProfileExtension extension(*paths, server, *validator);
        Profile profile = Profile::normal("shape", "https://sub.example/" + std::to_string(id));
        // Replaces whatever id the factory gave, so that the file is saved where getProfile looks
        // for profileId below.
        profile.id = id;
        // Has to finish before the generation, which starts from the file saved here.
        await(start(extension.update(profile)));

        GenerationSettings settings;
        settings.userAgent = "Quenzit/v1.0";
        SetupState state;
        state.profileId = id;
        // The MATCH target is replaced by that of the profile's own MATCH rule, which lets each
        // case show that its rules were understood.
        state.addedRules = {Rule::parse("DOMAIN,added.example,MATCH", 1)};
        ShapeRun outcome;
        outcome.text = await(start(action->getProfile(settings, state))).a;
        outcome.written = kernel::yamlToJson(YAML::Load(outcome.text));

        // setupConfig below is not given the text: the kernel loads it from this path.
        QFile file(paths->configFilePath());
        // Not an assertion, because those can only return from a void function and this one
        // returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(outcome.text));
        // Closed by hand so that the bytes are on disk before the kernel reads them; the
        // destructor would run only when run() returns.
        file.close();
        EXPECT_EQ(await(start(controller->setupConfig({OrderedTextMap {}, "http://test/204"}))),
            std::optional<std::string>(""));
        // Asked only after the load, so the groups and providers belong to this profile and not to
        // the one before.
        outcome.loaded = await(start(controller->getProxies()));
        outcome.providers = await(start(controller->getExternalProviders()));
        return outcome;
    }

    // Creates no folder, so it relies on run() having saved a profile there first. The file is
    // closed, and so flushed, on return.
    void writeProfileFileForReading(std::int64_t id, const std::string& text)
    {
        QFile file(paths->getProfilePath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(text));
    }

    // Builds the path the generation should give a provider file: the profile's provider folder,
    // the kind, then the MD5 of the key. The key is the URL for an HTTP provider and the path as
    // written for a file provider that points outside.
    std::string providerFile(std::int64_t id, const std::string& kind, const std::string& key) const
    {
        return QDir::toNativeSeparators(
                   paths->getProvidersDirPath(id) + "/" + QString::fromStdString(kind) + "/")
                   .toStdString()
            + toMd5(key);
    }

    // The action is declared after the objects it is built from, so it is destroyed before them.
    std::unique_ptr<ScriptFiles> scripts;
    MemoryPreferencesStore preferences;
    ControllerSecret controllerSecret {preferences};
    std::unique_ptr<SetupAction> action;
    std::unique_ptr<KernelConfigValidator> validator;
};

TEST_F(ProfileShapes, EachShapeIsImportedGeneratedAndLoadedAsWritten)
{
    struct Case {
        const char* name;
        std::string text;
        // Receives the id because the expected provider paths contain the profile's folder.
        std::function<void(std::int64_t, const ShapeRun&)> check;
    };
    const std::vector<Case> cases {
        {"anchors and merges", kAnchorsAndMerges,
            [this](std::int64_t id, const ShapeRun& r) {
                EXPECT_EQ(r.text.find("<<"), std::string::npos) << "no merge key is written";
                const Json& groups = r.written["proxy-groups"];
                // The merged keys are expected where the merge key stood, after name and before
                // proxies.
                EXPECT_EQ(groups[0], Json::parse(R"({"name": "Auto", "type": "url-test",
                    "url": "http://probe.example/generate_204", "interval": 300, "tolerance": 50,
                    "proxies": ["HK 01", "HK 02"]})"));
                // The group's own type beats the url-test of the anchor, while interval on the
                // next line comes from it.
                EXPECT_EQ(groups[1]["type"], "fallback");
                EXPECT_EQ(groups[1]["interval"], 300);
                EXPECT_EQ(r.written["proxies"][1]["cipher"], "aes-128-gcm");
                EXPECT_EQ(r.written["proxies"][1]["server"], "hk2.example");
                // The kernel reports its own type names: url-test in the text is URLTest here.
                EXPECT_EQ(r.loaded.proxies["Auto"]["type"], "URLTest");
                EXPECT_EQ(r.loaded.proxies["Auto"]["all"], Json({"HK 01", "HK 02"}));
                EXPECT_EQ(r.loaded.proxies["Backup"]["type"], "Fallback");
                EXPECT_EQ(r.loaded.proxies["HK 02"]["type"], "ss");

                // The anchored path leads out of the profile's folder: it is placed inside.
                const Json& air = r.written["proxy-providers"]["Air"];
                // A file provider has no URL, so the digest is taken from the original path text.
                EXPECT_EQ(air["path"], providerFile(id, "proxies", "../../outside.yaml"));
                EXPECT_EQ(air["interval"], 3600);
                EXPECT_EQ(air["health-check"]["interval"], 600);
                // The check runs right after its own case, so the provider named Air in the later
                // case with empty sections has logged nothing yet.
                EXPECT_EQ(log.count("provider \"Air\" of proxy-providers points outside"), 1u);
                // The first mapping of the list wins: an HTTP provider, placed by its address.
                const Json& sea = r.written["proxy-providers"]["Sea"];
                EXPECT_EQ(sea["type"], "http");
                // The first mapping has no interval, so this one comes from the second.
                EXPECT_EQ(sea["interval"], 3600);
                // The ./sea.yaml of the profile is not used; the URL names the file.
                EXPECT_EQ(sea["path"], providerFile(id, "proxies", "http://sub.example/sea"));
                // An assertion, since the next line reads index 1, which is Sea.
                ASSERT_EQ(r.providers.size(), 2u);
                EXPECT_EQ(r.providers[1].vehicleType, "HTTP");
            }},
        {"flow style", kFlowAndBlock,
            [](std::int64_t, const ShapeRun& r) {
                EXPECT_EQ(r.written["proxies"][1]["ws-opts"]["headers"]["Host"], "v.example");
                EXPECT_EQ(r.loaded.proxies["Balance"]["type"], "LoadBalance");
                EXPECT_EQ(r.loaded.proxies["Pick"]["all"], Json({"a1", "a2"}));
                // The added rule goes in front and takes Balance from the final MATCH rule; the
                // profile's own rules keep their order.
                EXPECT_EQ(r.written["rules"],
                    Json({"DOMAIN,added.example,Balance", "DOMAIN-SUFFIX,flow.example,Pick",
                        "MATCH,Balance"}));
            }},
        {"block style with folded text", kBlockWithLiterals,
            [](std::int64_t, const ShapeRun& r) {
                // The line break between the two words has become one space.
                EXPECT_EQ(r.written["proxies"][0]["password"], "folded secret");
                EXPECT_EQ(r.loaded.proxies["Relay"]["type"], "Relay");
            }},
        {"legacy section names", kLegacyKeys,
            [](std::int64_t, const ShapeRun& r) {
                // Kept as they came, beside the rules the generation writes.
                EXPECT_EQ(r.written["Proxy Group"], Json::parse(R"([{"name": "Old", "type": "select",
                    "proxies": ["old1"]}])"));
                EXPECT_EQ(r.written["Rule"], Json({"MATCH,Old"}));
                EXPECT_EQ(r.written["Proxy"][0]["name"], "old1");
                // The old Rule section is not searched for a target, so the added rule keeps the
                // literal MATCH.
                EXPECT_EQ(r.written["rules"], Json({"DOMAIN,added.example,MATCH"}));
            }},
        {"emoji names", kEmojiNames,
            [](std::int64_t, const ShapeRun& r) {
                // The whole group name is taken over, including the space and the emoji.
                EXPECT_EQ(r.written["rules"][0], "DOMAIN,added.example,🐟 漏网之鱼");
                EXPECT_EQ(r.loaded.proxies["♻️ 自动选择"]["type"], "URLTest");
                // With nothing chosen yet, a select group stands on its first member, here another
                // group.
                EXPECT_EQ(r.loaded.proxies["🚀 节点选择"]["now"], "♻️ 自动选择");
                EXPECT_TRUE(r.loaded.proxies.contains("🇯🇵 日本 01 ⚡"));
            }},
        {"explicit tags and null fields", kTagsAndNulls,
            [](std::int64_t, const ShapeRun& r) {
                // Compared with a string, so a number 1234 would fail.
                EXPECT_EQ(r.written["proxies"][0]["public-key"], "1234");
                EXPECT_EQ(r.written["proxies"][0]["private-key"], "1234");
                // The quotes have to be in the text itself: without them the next reader would see
                // a number.
                EXPECT_NE(r.text.find("public-key: \"1234\""), std::string::npos);
                // The profile says null, and the kernel reports the field as false.
                EXPECT_EQ(r.loaded.proxies["Hidden"]["hidden"], false);
                EXPECT_EQ(r.loaded.proxies["Hidden"]["all"], Json({"wg"}));
            }},
        {"sections without a value", kEmptySections,
            [this](std::int64_t id, const ShapeRun& r) {
                // The null section is written as an empty list.
                EXPECT_EQ(r.written["proxies"], Json::array());
                EXPECT_EQ(r.written["proxy-groups"], Json::array());
                EXPECT_EQ(r.written["proxy-providers"]["Air"]["path"],
                    providerFile(id, "proxies", "http://sub.example/air"));
                // Without proxies or groups in the profile, only the two built-in entries are
                // left.
                EXPECT_EQ(r.loaded.proxies["GLOBAL"]["all"], Json({"DIRECT", "REJECT"}));
            }},
        {"2,500 rules", manyRules(),
            [](std::int64_t, const ShapeRun& r) {
                // One added rule, 2499 domain rules and the closing MATCH make 2501. An assertion,
                // because fixed positions are read below.
                ASSERT_EQ(r.written["rules"].size(), 2501u);
                EXPECT_EQ(r.written["rules"][0], "DOMAIN,added.example,Out");
                // The added rule at index 0 shifts the others by one, so index 2000 holds
                // site1999, whose odd number gives Out.
                EXPECT_EQ(r.written["rules"][2000], "DOMAIN-SUFFIX,site1999.example,Out");
                EXPECT_EQ(r.written["rules"].back(), "MATCH,Out");
            }},
    };
    // Raised before each use, so the eight cases get ids 101 to 108 and their read-back copies
    // 1101 to 1108, and the two ranges never meet.
    std::int64_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        const ShapeRun outcome = run(id, c.text);
        // The kernel reads the generated text back as the mapping it was written from.
        writeProfileFileForReading(id + 1000, outcome.text);
        // Goes through the kernel's parser, while outcome.written came from yamlToJson, so two
        // readings of the same text have to agree.
        EXPECT_EQ(
            unorderedJson(await(start(controller->getConfig(id + 1000)))), unorderedJson(outcome.written));
        // Comes after the round trip, so a shape's own expectations are checked on the outcome
        // that was just compared.
        c.check(id, outcome);
    }
}

} // namespace
} // namespace quenzit::test
