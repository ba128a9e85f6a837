// The merge of settings and override data into a profile's parsed configuration, over small
// fixture mappings.
#include "common/text/text_utils.h"
#include "core/config/real_profile.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quenzit {
namespace {

// Checks mergeRealProfile and buildRealProfile by feeding them small states and comparing the JSON
// or text that comes out. Tests start from stateOf, which wraps a raw profile mapping in a state
// with fixed folders, profile id and user agent, then change the fields they are about. The merged
// result goes through merge, and its key order is read with keysOf. Most behaviour sits in tables
// of rows, with a new state built for each row so that nothing set for one reaches the next. The
// last two tests go one step further and check the written text with its digest.
const std::string kHome = QDir::toNativeSeparators(QStringLiteral("/home/u")).toStdString();
const std::string kProfiles = QDir::toNativeSeparators(QStringLiteral("/home/u/profiles")).toStdString();

// Expected paths are built from literals with forward slashes and converted here, so the
// comparisons also hold where the platform's separator is a backslash.
std::string native(const std::string& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path)).toStdString();
}

// Goes through Rule::parse, so a fixture rule has the same form as a parsed rule line; tests that
// need a rule no line can express change the parsed object afterwards.
Rule rule(const std::string& text)
{
    return Rule::parse(text, 1);
}

// The home folder and profile id chosen here show up in expected values: provider files are looked
// for under /home/u/profiles/providers/7. Changing either means changing those expectations too.
MakeRealProfileState stateOf(Json raw)
{
    MakeRealProfileState state;
    state.homePath = kHome;
    state.profilesPath = kProfiles;
    state.profileId = 7;
    state.rawConfig = std::move(raw);
    // The TUN section goes through getRealTun before the merge, since mergeRealProfile is handed
    // the resolved section. The expected route-address and auto-route values in the TUN row depend
    // on this step.
    state.realPatchConfig.tun = getRealTun(state.realPatchConfig.tun, RouteMode::config);
    state.defaultUA = "Quenzit/v1.0";
    return state;
}

// Callers that don't look at warnings pass no notes; a local object then receives them, because
// mergeRealProfile needs one to write to.
Json merge(const MakeRealProfileState& state, MergeNotes* notes = nullptr)
{
    MergeNotes own;
    return mergeRealProfile(state, notes ? *notes : own);
}

// Returns the keys in iteration order, which is what lets tests check where a key stands and not
// just that it exists.
std::vector<std::string> keysOf(const Json& mapping)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : mapping.items())
        keys.push_back(key);
    return keys;
}

// One row of the merge table. The setUp function may be null when the plain state is enough, while
// check has to be set because the loop calls it without testing it.
struct Case {
    std::string name;
    Json raw;
    std::function<void(MakeRealProfileState&)> setUp;
    std::function<void(const Json&)> check;
};

// Each row merges its raw mapping after its optional setUp and checks one aspect of the result.
// Some check lambdas hold references to profileRules and profileDns, so these must outlive the
// loop at the end.
TEST(RealProfile, MergesSettingsAndOverrideData)
{
    // Two MATCH rules with different targets make it visible which one is used: taking the first
    // would give First, taking the last gives Proxy. A flat list of texts becomes a JSON array,
    // while a list of pairs that start with a text becomes an object.
    const Json profileRules
        = {"DOMAIN,x.com,DIRECT", "MATCH,First", "IP-CIDR,10.0.0.0/8,DIRECT", "MATCH,Proxy"};
    // The enable value is the boolean true. A later row gives the text "true" instead and is
    // treated as if the profile had no DNS of its own.
    const Json profileDns
        = {{"enable", true}, {"nameserver", {"1.1.1.1"}}, {"nameserver-policy", {{"a.com", "2.2.2.2"}}}};
    const std::vector<Case> cases {
        {"no rules key gives an empty list", Json::object(), nullptr,
            [](const Json& c) { EXPECT_EQ(c["rules"], Json::array()); }},
        {"null rules give an empty list", {{"rules", nullptr}}, nullptr,
            [](const Json& c) { EXPECT_EQ(c["rules"], Json::array()); }},
        {"added rules go first, a MATCH target takes the last profile MATCH target",
            {{"rules", profileRules}},
            [](MakeRealProfileState& s) {
                // Upper and lower case MATCH are both included, as the target is recognised in
                // either case. The middle rule has an ordinary target and must come through
                // unchanged.
                s.addedRules = {rule("DOMAIN-SUFFIX,a.com,MATCH"), rule("DOMAIN,b.com,DIRECT"),
                    rule("DOMAIN-KEYWORD,c,match")};
            },
            [&](const Json& c) {
                Json expected
                    = {"DOMAIN-SUFFIX,a.com,Proxy", "DOMAIN,b.com,DIRECT", "DOMAIN-KEYWORD,c,Proxy"};
                // The profile's rules follow the added ones complete and in order, including
                // MATCH,First, which was passed over as a target but isn't removed.
                for (const auto& r : profileRules)
                    expected.push_back(r);
                EXPECT_EQ(c["rules"], expected);
            }},
        {"without a profile MATCH rule the added rule keeps MATCH", {{"rules", {"DOMAIN,x.com,DIRECT"}}},
            [](MakeRealProfileState& s) { s.addedRules = {rule("DOMAIN-SUFFIX,a.com,MATCH")}; },
            [](const Json& c) {
                // With no MATCH rule to take a target from, the word MATCH is written as it
                // stands; the merge neither fails nor drops the rule.
                EXPECT_EQ(c["rules"], Json({"DOMAIN-SUFFIX,a.com,MATCH", "DOMAIN,x.com,DIRECT"}));
            }},
        {"custom rules replace the profile's and the added rules", {{"rules", profileRules}},
            [](MakeRealProfileState& s) {
                s.rules = {rule("DOMAIN,custom.com,Proxy"), rule("GEOIP,CN,DIRECT")};
                // Added rules are set as well, so the row shows that custom rules displace them
                // too and not just the profile's.
                s.addedRules = {rule("DOMAIN,added.com,DIRECT")};
            },
            [](const Json& c) {
                EXPECT_EQ(c["rules"], Json({"DOMAIN,custom.com,Proxy", "GEOIP,CN,DIRECT"}));
            }},
        {"custom type without custom rules keeps the profile's rules", {{"rules", profileRules}}, nullptr,
            [&](const Json& c) { EXPECT_EQ(c["rules"], profileRules); }},
        {"custom groups are the whole proxy-groups, in their full form",
            {{"proxy-groups", {{{"name", "Old"}, {"type", "select"}}}}},
            [](MakeRealProfileState& s) {
                // The raw profile already has a group named Old, so a size of one in the check
                // proves replacement and not appending.
                ProxyGroup group;
                group.profileId = 7;
                group.id = 11;
                group.name = "Mine";
                group.type = GroupType::URLTest;
                group.proxies = std::vector<std::string> {"a", "b"};
                group.order = "a0";
                s.proxyGroups = {group};
            },
            [](const Json& c) {
                ASSERT_EQ(c["proxy-groups"].size(), 1u);
                const Json& group = c["proxy-groups"][0];
                // The count includes members that were never set, which are written as null, as
                // icon shows below. A new field in the group's written form changes this number.
                EXPECT_EQ(group.size(), 22u);
                EXPECT_EQ(group["name"], "Mine");
                EXPECT_EQ(group["type"], "url-test");
                EXPECT_EQ(group["profileId"], 7);
                EXPECT_EQ(group["id"], 11);
                EXPECT_EQ(group["order"], "a0");
                EXPECT_TRUE(group["icon"].is_null());
            }},
        {"hosts: several parts give a list, one part stays the text",
            {{"hosts", {{"profile.lan", "10.0.0.9"}}}},
            [](MakeRealProfileState& s) {
                s.realPatchConfig.hosts
                    = {{"two.lan", "10.0.0.1, 10.0.0.2"}, {"semi.lan", "10.0.0.3;;10.0.0.4"},
                        {"one.lan", "10.0.0.5"}, {"blank.lan", " 10.0.0.6"}, {"profile.lan", "10.0.0.7"}};
            },
            [](const Json& c) {
                EXPECT_EQ(c["hosts"],
                    Json({{"profile.lan", "10.0.0.7"}, {"two.lan", {"10.0.0.1", "10.0.0.2"}},
                        {"semi.lan", {"10.0.0.3", "10.0.0.4"}}, {"one.lan", "10.0.0.5"},
                        {"blank.lan", " 10.0.0.6"}}));
            }},
        {"profile DNS enabled, override off: kept", {{"dns", profileDns}}, nullptr,
            [&](const Json& c) { EXPECT_EQ(c["dns"], profileDns); }},
        {"profile DNS enabled, append system DNS: appended once", {{"dns", profileDns}},
            [](MakeRealProfileState& s) { s.appendSystemDns = true; },
            [](const Json& c) {
                EXPECT_EQ(c["dns"]["nameserver"], Json({"1.1.1.1", "system://"}));
                EXPECT_EQ(c["dns"]["nameserver-policy"], Json({{"a.com", "2.2.2.2"}}));
            }},
        {"no profile DNS: the settings' DNS with system:// at the end", Json::object(), nullptr,
            [](const Json& c) {
                // Starts from the default settings, as stateOf leaves the DNS section alone, and
                // adds the one server the merge appends. The policies are spelled out; each has a
                // single part and therefore stays a text instead of becoming a list.
                Json expected = toJson(Dns {});
                expected["nameserver"].push_back("system://");
                expected["nameserver-policy"] = {{"www.baidu.com", "114.114.114.114"},
                    {"+.internal.example.com", "10.0.0.1"}, {"geosite:cn", "https://doh.pub/dns-query"}};
                EXPECT_EQ(c["dns"], expected);
            }},
        {"no profile DNS and append system DNS: system:// once", {{"dns", nullptr}},
            [](MakeRealProfileState& s) { s.appendSystemDns = true; },
            [](const Json& c) {
                const Json& names = c["dns"]["nameserver"];
                EXPECT_EQ(std::count(names.begin(), names.end(), Json("system://")), 1);
                EXPECT_EQ(names.back(), "system://");
            }},
        {"profile DNS not exactly enabled counts as off", {{"dns", {{"enable", "true"}}}}, nullptr,
            [](const Json& c) { EXPECT_EQ(c["dns"]["nameserver"].back(), "system://"); }},
        {"override on with profile DNS enabled: the settings' DNS unchanged, policies split",
            {{"dns", profileDns}},
            [](MakeRealProfileState& s) {
                s.overrideDns = true;
                // Two servers in one text, to show that the settings' policies are split into
                // lists.
                s.realPatchConfig.dns.nameserverPolicy = {{"geosite:cn", "223.5.5.5, 119.29.29.29"}};
            },
            [](const Json& c) {
                EXPECT_EQ(c["dns"]["nameserver"], Json(Dns {}.nameserver));
                EXPECT_EQ(
                    c["dns"]["nameserver-policy"], Json({{"geosite:cn", {"223.5.5.5", "119.29.29.29"}}}));
            }},
        {"provider paths: HTTP under the profile's folder by the URL's digest, others untouched",
            {{"proxy-providers",
                 {{"air", {{"type", "http"}, {"url", "https://sub.example/a"}, {"path", "./air.yaml"}}},
                     {"local", {{"type", "file"}, {"path", "local/nodes.yaml"}}},
                     {"inline", {{"type", "inline"}}}}},
                {"rule-providers", {{"ads", {{"type", "http"}, {"url", "https://rules.example/ads"}}}}}},
            nullptr,
            [](const Json& c) {
                // The 7 is the profile id from stateOf, which keeps the provider files of
                // different profiles in separate folders.
                const std::string folder = kProfiles + native("/providers/7/");
                // The digest is taken of the URL, so the profile's own "./air.yaml" has no
                // influence on where the download goes. Proxy and rule providers get separate
                // subfolders.
                EXPECT_EQ(c["proxy-providers"]["air"]["path"],
                    folder + native("proxies/") + toMd5("https://sub.example/a"));
                EXPECT_EQ(c["proxy-providers"]["air"]["url"], "https://sub.example/a");
                EXPECT_EQ(c["proxy-providers"]["local"]["path"], "local/nodes.yaml");
                // A provider without a path that isn't HTTP must not gain one, so the whole entry
                // is compared.
                EXPECT_EQ(c["proxy-providers"]["inline"], Json({{"type", "inline"}}));
                // This provider has no path in the profile; being HTTP with a URL, it is given
                // one.
                EXPECT_EQ(c["rule-providers"]["ads"]["path"],
                    folder + native("rules/") + toMd5("https://rules.example/ads"));
            }},
        {"sniffer ports become texts",
            {{"sniffer", {{"sniff", {{"HTTP", {{"ports", {80, "8080-8090"}}}}, {"TLS", {{"ports", 443}}}}}}}},
            nullptr,
            [](const Json& c) {
                // Numbers inside a list become texts, so 80 turns into "80" beside the range. A
                // ports value that is a single number isn't a list and stays the number 443.
                EXPECT_EQ(c["sniffer"]["sniff"]["HTTP"]["ports"], Json({"80", "8080-8090"}));
                EXPECT_EQ(c["sniffer"]["sniff"]["TLS"]["ports"], 443);
            }},
        {"the settings' user agent wins, also when empty", Json::object(),
            [](MakeRealProfileState& s) { s.realPatchConfig.globalUa = ""; },
            [](const Json& c) { EXPECT_EQ(c["global-ua"], ""); }},
        {"without one the app's user agent is used", Json::object(), nullptr,
            [](const Json& c) { EXPECT_EQ(c["global-ua"], "Quenzit/v1.0"); }},
        {"profile keeps its keys and stops storing selections", {{"profile", {{"store-fake-ip", true}}}},
            nullptr,
            [](const Json& c) {
                EXPECT_EQ(c["profile"], Json({{"store-fake-ip", true}, {"store-selected", false}}));
            }},
        {"TUN: the settings' section in force, the profile's other keys kept",
            {{"tun", {{"mtu", 9000}, {"enable", true}}}},
            [](MakeRealProfileState& s) { s.realPatchConfig.tun.enable = false; },
            [](const Json& c) {
                // The profile's mtu survives because the settings' section has no such key, while
                // enable is in both and the settings' false replaces the profile's true.
                EXPECT_EQ(c["tun"],
                    Json({{"mtu", 9000}, {"enable", false}, {"device", "Quenzit"}, {"dns-hijack", {"any:53"}},
                        {"stack", "mixed"}, {"route-address", Json::array()}, {"auto-route", true}}));
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The setUp function has to run before merge, which reads the finished state.
        MakeRealProfileState state = stateOf(c.raw);
        if (c.setUp)
            c.setUp(state);
        c.check(merge(state));
    }
}

// Key order reaches the written text, so it is pinned exactly. A key the profile has is
// overwritten where it stands, and a key it lacks goes to the end when its merge step runs.
TEST(RealProfile, KeepsKeysInPlaceAndAppendsNewOnesInStepOrder)
{
    // Both mode and secret hold values the merge must replace; as the profile already has the
    // keys, they stay first and third.
    MakeRealProfileState state = stateOf({{"mode", "global"}, {"proxies", Json::array()},
        {"secret", "chosen by the profile"}, {"rules", {"MATCH,DIRECT"}}});
    ProxyGroup group;
    group.name = "G";
    state.proxyGroups = {group};
    state.realPatchConfig.externalController = ExternalControllerStatus::open;
    state.externalControllerSecret = std::string(64, 'a');

    const Json merged = merge(state);
    // The first four names are the profile's own, the rest follow in the order of the merge steps.
    // Since the profile has a secret, it isn't repeated behind external-controller. Adding,
    // removing or moving a step that writes a new key means updating this list.
    const std::vector<std::string> expected {"mode", "proxies", "secret", "rules", "external-controller",
        "external-ui", "interface-name", "external-ui-url", "tcp-concurrent", "unified-delay", "ipv6",
        "log-level", "port", "socks-port", "keep-alive-interval", "mixed-port", "redir-port", "tproxy-port",
        "find-process-mode", "allow-lan", "tun", "geodata-loader", "profile", "geox-url", "global-ua",
        "hosts", "dns", "proxy-groups"};
    EXPECT_EQ(keysOf(merged), expected);
    EXPECT_EQ(merged["mode"], "rule");
    EXPECT_EQ(merged["external-controller"], "127.0.0.1:9090");
    EXPECT_EQ(merged["secret"], std::string(64, 'a')) << "the app's secret, never the profile's";
    EXPECT_EQ(merged["mixed-port"], 7890);
    EXPECT_EQ(keysOf(merged["geox-url"]), (std::vector<std::string> {"mmdb", "asn", "geoip", "geosite"}));

    // Closed: the address is empty and the secret still the app's, right behind it.
    MakeRealProfileState closed = stateOf(Json::object());
    closed.externalControllerSecret = std::string(64, 'b');
    const Json closedMerged = merge(closed);
    EXPECT_EQ(closedMerged["secret"], std::string(64, 'b'));
    EXPECT_EQ(closedMerged["external-controller"], "");
    // An empty profile fixes no places, so the order here is purely that of the steps and the
    // secret comes second, not third as above.
    EXPECT_EQ(keysOf(closedMerged).front(), "external-controller");
    EXPECT_EQ(keysOf(closedMerged)[1], "secret");
    EXPECT_EQ(keysOf(closedMerged)[2], "external-ui");
}

// A rule without a target has no line that means it: it is left out and named in the notes,
// while the rules around it are written in their order.
TEST(RealProfile, LeavesOutRulesWithoutATarget)
{
    Rule noTarget = rule("AND,((DOMAIN,a.com),(NETWORK,UDP)),REJECT");
    // Cleared after parsing, so that everything but the target is a well-formed rule.
    noTarget.ruleTarget = "";
    for (const bool custom : {false, true}) {
        SCOPED_TRACE(custom ? "custom rules" : "added rules");
        MakeRealProfileState state = stateOf({{"rules", {"MATCH,Proxy"}}});
        // A reference into the state, so the assignment below fills whichever list this round
        // tests and the rest of the body can be shared.
        std::vector<Rule>& rules = custom ? state.rules : state.addedRules;
        rules = {rule("DOMAIN,x.com,DIRECT"), noTarget, rule("DOMAIN,y.com,REJECT")};
        MergeNotes notes;
        const Json merged = merge(state, &notes);
        Json expected = {"DOMAIN,x.com,DIRECT", "DOMAIN,y.com,REJECT"};
        // Added rules are followed by the profile's own, whereas custom rules replace them, so the
        // final MATCH is expected in one round only.
        if (!custom)
            expected.push_back("MATCH,Proxy");
        EXPECT_EQ(merged["rules"], expected);
        ASSERT_EQ(notes.warnings.size(), 1u);
        // The warning must quote the rule itself, so that the user can tell which one was dropped.
        EXPECT_NE(notes.warnings[0].find("AND,((DOMAIN,a.com),(NETWORK,UDP))"), std::string::npos)
            << notes.warnings[0];
    }
}

// A profile (or its script) cannot open a control listener the user did not switch on, nor choose
// the secret that guards the one the user did: whenever the controller is written, so is the
// app's secret, since a live update can open a controller the configuration has closed. The
// listeners that take no secret (a local socket, a named pipe) never stay, even with the switch
// on; the TLS listener and the CORS settings answer under the secret and stay while it is on. The
// top-level "tls" section stays as the profile has it either way: its custom certificates are
// what the kernel's outbound TLS trusts (a private CA behind the proxies or DNS over HTTPS).
TEST(RealProfile, OnlyTheUsersControllerListensAndAlwaysUnderTheAppsSecret)
{
    const std::string appSecret(64, 'c');
    const Json withSecret = {{"external-controller-tls", "0.0.0.0:9443"},
        {"external-controller-cors", {{"allow-origins", {"*"}}, {"allow-private-network", true}}}};
    const Json withoutSecret
        = {{"external-controller-unix", "/tmp/ctl.sock"}, {"external-controller-pipe", "\\\\.\\pipe\\ctl"}};
    // Holds certificates both as inline text and as a file path; the section is later compared
    // whole, so altering any part of it fails the test.
    const Json tls = {{"custom-certifactes",
                          {"-----BEGIN CERTIFICATE-----\nMIIBprivate\n-----END CERTIFICATE-----\n",
                              "/etc/ssl/private-ca.pem"}},
        {"certificate", "/etc/ssl/a.pem"}, {"private-key", "/etc/ssl/a.key"}};
    // Asks for everything a profile could try at once: an address open to all interfaces, an empty
    // secret and, through the two updates below, the extra listeners.
    Json hostile = {{"external-controller", "0.0.0.0:9090"}, {"tls", tls}, {"secret", ""}, {"mode", "rule"}};
    hostile.update(withSecret);
    hostile.update(withoutSecret);
    struct ControllerCase {
        const char* name;
        ExternalControllerStatus status;
        std::string secret; // what the generation is handed
        Json expectedController;
        Json expectedSecret; // null: no "secret" key at all
        bool secretListenersKept;
    };
    const std::vector<ControllerCase> cases {
        {"switch off", ExternalControllerStatus::close, appSecret, "", appSecret, false},
        {"switch on", ExternalControllerStatus::open, appSecret, "127.0.0.1:9090", appSecret, true},
        {"switch on, no secret handed in: the profile's empty one is not kept",
            ExternalControllerStatus::open, "", "127.0.0.1:9090", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRealProfileState state = stateOf(hostile);
        state.realPatchConfig.externalController = c.status;
        state.externalControllerSecret = c.secret;
        const Json merged = merge(state);
        // Read with a default because merged is const: operator[] must not be used there for a key
        // that may be missing. A dropped section gives null and fails the comparison.
        EXPECT_EQ(merged.value("tls", Json()), tls);
        for (const auto& [key, value] : withSecret.items()) {
            if (c.secretListenersKept)
                EXPECT_EQ(merged.value(key, Json()), value) << key;
            else
                EXPECT_FALSE(merged.contains(key)) << key;
        }
        // Checked in each row, with the switch on or off, since these listeners are removed in
        // both cases.
        for (const auto& listener : withoutSecret.items())
            EXPECT_FALSE(merged.contains(listener.key())) << listener.key() << " takes no secret";
        EXPECT_EQ(merged["external-controller"], c.expectedController);
        // A secret that wasn't handed in must leave no key behind, not an empty text, so absence
        // is tested before the value would be read.
        if (c.expectedSecret.is_null())
            EXPECT_FALSE(merged.contains("secret"));
        else
            EXPECT_EQ(merged["secret"], c.expectedSecret);
        EXPECT_EQ(merged["mode"], "rule") << "the profile's other keys stay";
    }
}

// A provider of another type than HTTP keeps a path that names a file inside the kernel's home
// folder, against which the kernel reads relative paths; a subscription cannot point the kernel at
// a file outside it.
TEST(RealProfile, KeepsProviderPathsInsideTheHomeFolderAndMovesTheOthers)
{
    const std::string folder = kProfiles + native("/providers/7");
    struct PathCase {
        std::string given;
        bool kept; // otherwise moved to <folder>/<kind>/<md5 of the given path>
    };
    // Paths are judged after resolving dots against the home folder. "./sub/../nodes.yaml" ends at
    // /home/u/nodes.yaml and is kept, "sub/../../escape.yaml" ends at /home/escape.yaml and is
    // moved. Another profile's folder still lies inside home. A shared text prefix isn't enough:
    // /home/u2 begins like /home/u but is a different folder. Backslashes count as separators on
    // each platform, and a path naming the home folder itself names no file.
    const std::vector<PathCase> cases {
        {"./f.yaml", true},
        {"nodes.yaml", true},
        {"./sub/../nodes.yaml", true},
        {"profiles/providers/7/local.yaml", true},
        {folder + native("/kept.yaml"), true},
        {folder + native("/../8/other.yaml"), true},
        {folder + "-sibling" + native("/x.yaml"), true},
        {kHome + native("/f.yaml"), true},
        {"../../../.ssh/authorized_keys", false},
        {"..", false},
        {"sub/../../escape.yaml", false},
        {"sub\\..\\..\\escape.yaml", false},
        {"/etc/passwd", false},
        {"C:\\Windows\\System32\\drivers\\etc\\hosts", false},
        {kHome, false},
        {kHome + native("/../elsewhere.yaml"), false},
        {kHome + "2" + native("/x.yaml"), false},
        {".", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // The second provider is HTTP but has no URL to take a digest of, so its path follows the
        // same rule as that of the file provider.
        MakeRealProfileState state
            = stateOf({{"proxy-providers", {{"p", {{"type", "file"}, {"path", c.given}}}}},
                {"rule-providers", {{"r", {{"type", "http"}, {"path", c.given}}}}}});
        MergeNotes notes;
        const Json merged = merge(state, &notes);
        if (c.kept) {
            // The path is kept exactly as given and not rewritten in its resolved form.
            EXPECT_EQ(merged["proxy-providers"]["p"]["path"], c.given);
            EXPECT_EQ(merged["rule-providers"]["r"]["path"], c.given);
            EXPECT_TRUE(notes.warnings.empty());
        } else {
            // The name comes from the given text before any resolving, and the original path
            // appears nowhere in the new one.
            EXPECT_EQ(merged["proxy-providers"]["p"]["path"], folder + native("/proxies/") + toMd5(c.given));
            EXPECT_EQ(merged["rule-providers"]["r"]["path"], folder + native("/rules/") + toMd5(c.given));
            // One warning for each moved provider, in the order they are handled; proxy providers
            // come first, so the first warning names p.
            ASSERT_EQ(notes.warnings.size(), 2u);
            EXPECT_NE(notes.warnings[0].find("\"p\""), std::string::npos) << notes.warnings[0];
        }
    }
}

// A section of the wrong type must stop the merge with an error naming the exact place, rather
// than being ignored or overwritten.
TEST(RealProfile, RefusesConfigurationsOfAnUnexpectedShape)
{
    // Each row pairs the path the error must name with a mapping that is wrong only there. Indexes
    // count from zero, so rules[1] is the number 3 after a valid rule.
    const std::vector<std::pair<std::string, Json>> cases {
        {"tun", {{"tun", Json::array()}}},
        {"hosts", {{"hosts", "a.lan"}}},
        {"dns", {{"dns", 3}}},
        {"profile", {{"profile", Json::array()}}},
        {"rules", {{"rules", "MATCH,DIRECT"}}},
        {"rules[1]", {{"rules", {"MATCH,DIRECT", 3}}}},
        {"dns.nameserver", {{"dns", {{"enable", true}, {"nameserver", "1.1.1.1"}}}}},
        {"proxy-providers.p.path", {{"proxy-providers", {{"p", {{"type", "file"}, {"path", 5}}}}}}},
    };
    for (const auto& [path, raw] : cases) {
        SCOPED_TRACE(path);
        MakeRealProfileState state = stateOf(raw);
        // Needed for the dns.nameserver row: the merge can only append to a list, and that row has
        // a text there. The other rows are unaffected by it.
        state.appendSystemDns = true;
        try {
            merge(state);
            ADD_FAILURE() << "merged";
        } catch (const ConfigTypeError& error) {
            // The path is searched for with its quotes, so an error about "rules[1]" would not
            // pass for one about "rules".
            EXPECT_NE(std::string(error.what()).find("\"" + path + "\""), std::string::npos) << error.what();
        }
    }
    // The MATCH search reads the profile's rules and fails on one it cannot read.
    MakeRealProfileState state = stateOf({{"rules", {"DOMAIN,a.com,DIRECT", "BROKEN"}}});
    // The MATCH target is what makes the merge look through the profile's rules for one to take
    // over. The failure is a RuleTextError, since the entry is a text and only its content is
    // wrong.
    state.addedRules = {rule("DOMAIN,b.com,MATCH")};
    EXPECT_THROW(merge(state), RuleTextError);
}

// Two builds from the same state must agree in text and digest, so nothing that varies between
// runs may enter the text.
TEST(RealProfile, TextAndDigestAreStable)
{
    MakeRealProfileState state = stateOf(
        {{"proxies", {{{"name", "a"}, {"type", "ss"}, {"port", 443}}}}, {"rules", {"MATCH,DIRECT"}}});
    MergeNotes notes;
    const ProfileText first = buildRealProfile(state, notes);
    const ProfileText second = buildRealProfile(state, notes);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.b, toMd5(first.a));
    // An MD5 digest in hexadecimal has 32 digits; the next check also fixes them to lower case.
    EXPECT_EQ(first.b.size(), 32u);
    EXPECT_EQ(first.b.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Only the beginning is compared, because the keys the merge adds follow the profile's own. It
    // fixes the layout: texts in double quotes, numbers bare, list items indented by two spaces.
    EXPECT_TRUE(first.a.starts_with(
        "proxies:\n  - name: \"a\"\n    type: \"ss\"\n    port: 443\nrules:\n  - \"MATCH,DIRECT\"\n"))
        << first.a;
}

// A text of many parts: the digest worked out beside the writer is the one of the whole text.
TEST(RealProfile, DigestOfALargeTextIsTheDigestOfTheWholeText)
{
    // The entries are small but numerous, which takes the text past a mebibyte without any single
    // long value.
    Json proxies = Json::array();
    for (int i = 0; i < 4000; ++i)
        proxies.push_back({{"name", "node " + std::to_string(i)}, {"type", "ss"}, {"port", 1000 + i},
            {"server", "s" + std::to_string(i) + ".example.com"}, {"plugin-opts", {{"mode", "websocket"}}}});
    Json rules = Json::array();
    for (int i = 0; i < 12000; ++i)
        rules.push_back(
            "DOMAIN-SUFFIX,site" + std::to_string(i) + ".example,node " + std::to_string(i % 4000));
    MergeNotes notes;
    const ProfileText profile = buildRealProfile(stateOf({{"proxies", proxies}, {"rules", rules}}), notes);
    // Guards the fixture itself: with a short text the test would still pass but no longer cover
    // the case it is for.
    EXPECT_GT(profile.a.size(), 1024u * 1024u);
    EXPECT_EQ(profile.b, toMd5(profile.a));
    // The last rule must be present, which shows the text wasn't cut short. Its target is node
    // 3999 because 11999 % 4000 is 3999.
    EXPECT_NE(profile.a.find("\n  - \"DOMAIN-SUFFIX,site11999.example,node 3999\"\n"), std::string::npos);
}

} // namespace
} // namespace quenzit
