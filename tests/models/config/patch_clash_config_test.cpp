/*
 * Checks how a PatchClashConfig is read from JSON, which defaults it takes, how it is written and
 * when two records are equal. Small helpers parse text into a record and list an object's keys in
 * written order, and tables of cases separate faults that fall back to defaults from those that
 * throw a JsonReadError with a path. The last tests cover full round trips, the role of order in
 * equality, and the Tun that getRealTun derives from the configured one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "models/config/patch_clash_config.h"

namespace quenzit {
namespace {

// The keys are returned in the order the object yields them, so comparing the result checks order
// as well as names.
std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

PatchClashConfig readText(const std::string& text)
{
    return PatchClashConfig::fromJson(Json::parse(text));
}

TEST(PatchClashConfig, EmptyObjectGivesTheDefaultsWrittenInDeclarationOrder)
{
    const PatchClashConfig config = readText("{}");
    EXPECT_EQ(config, PatchClashConfig {});
    EXPECT_TRUE(config.hosts.empty());

    const Json json = toJson(config);
    // This list also catches extra keys, which the loop over the expected scalars below would miss
    // because it visits just the keys it knows.
    EXPECT_EQ(keysOf(json),
        (std::vector<std::string> {"mixed-port", "socks-port", "port", "redir-port", "tproxy-port", "mode",
            "allow-lan", "log-level", "ipv6", "find-process-mode", "keep-alive-interval", "unified-delay",
            "tcp-concurrent", "tun", "dns", "geox-url", "geodata-loader", "global-ua", "external-controller",
            "hosts"}));
    const Json expectedScalars = Json::parse(R"({
    "mixed-port": 7890, "socks-port": 0, "port": 0, "redir-port": 0, "tproxy-port": 0,
    "mode": "rule", "allow-lan": false, "log-level": "error", "ipv6": true,
    "find-process-mode": "always", "keep-alive-interval": 30, "unified-delay": true,
    "tcp-concurrent": true, "geodata-loader": "memconservative", "global-ua": null,
    "external-controller": "", "hosts": {}})");
    for (const auto& [key, value] : expectedScalars.items())
        EXPECT_EQ(json[key], value) << key;

    // Comparing the dump fixes names, order and values in one step; the two adjacent raw strings
    // join into a single text.
    EXPECT_EQ(json["tun"].dump(),
        R"({"enable":false,"device":"Quenzit","auto-route":false,"stack":"mixed",)"
        R"("dns-hijack":["any:53"],"route-address":[]})");
    EXPECT_EQ(keysOf(json["dns"]),
        (std::vector<std::string> {"enable", "listen", "prefer-h3", "use-hosts", "use-system-hosts",
            "respect-rules", "ipv6", "default-nameserver", "enhanced-mode", "fake-ip-range", "fake-ip-filter",
            "nameserver-policy", "nameserver", "fallback", "proxy-server-nameserver", "fallback-filter"}));
    EXPECT_EQ(json["dns"]["enhanced-mode"], "fake-ip");
    EXPECT_EQ(keysOf(json["dns"]["fallback-filter"]),
        (std::vector<std::string> {"geoip", "geoip-code", "geosite", "ipcidr", "domain"}));
    EXPECT_EQ(keysOf(json["geox-url"]), (std::vector<std::string> {"mmdb", "asn", "geoip", "geosite"}));
}

TEST(PatchClashConfig, DefaultResolversKeepTheirStatedRelations)
{
    const Dns dns;
    // The assertion stops the test before the checks below rely on the list's contents.
    ASSERT_EQ(dns.nameserver.size(), 2u);
    EXPECT_EQ(dns.proxyServerNameserver, std::vector<std::string> {dns.nameserver.front()});
    ASSERT_EQ(dns.nameserverPolicy.size(), 3u);
    EXPECT_EQ(*dns.nameserverPolicy.find("geosite:cn"), dns.nameserver.front());
    // Entries keep the order in which they were added, so the index refers to the second policy.
    EXPECT_EQ(dns.nameserverPolicy.entries()[1].second, "10.0.0.1");
    EXPECT_EQ(dns.fakeIpFilter.front(), "*.lan");
    for (const std::string& address : dns.fallback)
        EXPECT_EQ(address.rfind("tls://", 0), 0u);
}

// A bad value inside tun, dns or geox-url resets that whole section, while a bad find-process-mode
// resets just that field to its default.
TEST(PatchClashConfig, ReadsFieldsAndFallsBackPerSection)
{
    struct Case {
        const char* json;
        std::function<void(const PatchClashConfig&)> check;
    };
    // Faults deeper down count too: a wrong type in fallback-filter resets all of dns, so the
    // valid listen address beside it is lost. A null section or field simply takes its default.
    const std::vector<Case> cases = {
        {R"({"mixed-port": 7890.9, "socks-port": -1.5})",
            [](const PatchClashConfig& c) {
                // Numbers are cut toward zero, not rounded down: 7890.9 gives 7890 and -1.5 gives
                // -1, where rounding down would give -2.
                EXPECT_EQ(c.mixedPort, 7890);
                EXPECT_EQ(c.socksPort, -1);
            }},
        {R"({"tun": {"enable": true, "stack": "lwip"}})",
            [](const PatchClashConfig& c) {
                // "lwip" is not a known stack, so the section is reset and enable returns to false
                // although the text sets it to true.
                EXPECT_EQ(c.tun, Tun {});
                EXPECT_FALSE(c.tun.enable);
            }},
        {R"({"tun": {"enable": true, "stack": "gvisor", "dns-hijack": []}})",
            [](const PatchClashConfig& c) {
                EXPECT_TRUE(c.tun.enable);
                EXPECT_EQ(c.tun.stack, TunStack::gvisor);
                // An explicitly empty list stays empty and does not take the default "any:53"
                // entry.
                EXPECT_TRUE(c.tun.dnsHijack.empty());
            }},
        {R"({"tun": null, "dns": null, "geox-url": null})",
            [](const PatchClashConfig& c) { EXPECT_EQ(c, PatchClashConfig {}); }},
        {R"({"dns": {}})", [](const PatchClashConfig& c) { EXPECT_EQ(c.dns, Dns {}); }},
        {R"({"dns": {"listen": "127.0.0.1:53", "fallback-filter": {"geoip": "yes"}}})",
            [](const PatchClashConfig& c) { EXPECT_EQ(c.dns, Dns {}); }},
        {R"({"dns": {"listen": "127.0.0.1:53", "enhanced-mode": "fakeIp"}})",
            [](const PatchClashConfig& c) { EXPECT_EQ(c.dns, Dns {}); }},
        {R"({"dns": {"enhanced-mode": "redir-host", "nameserver-policy": {"a": "1.1.1.1"}}})",
            [](const PatchClashConfig& c) {
                EXPECT_EQ(c.dns.enhancedMode, DnsMode::redirHost);
                // A given policy map replaces the three default entries and is not merged with
                // them.
                EXPECT_EQ(c.dns.nameserverPolicy, (OrderedTextMap {{"a", "1.1.1.1"}}));
            }},
        {R"({"geox-url": {"mmdb": "x"}})",
            [](const PatchClashConfig& c) {
                // A missing address takes its own default while the given one is kept. In the next
                // case asn has the wrong type, and then mmdb is discarded as well.
                EXPECT_EQ(c.geoXUrl.mmdb, "x");
                EXPECT_EQ(c.geoXUrl.asn, GeoXUrl {}.asn);
                EXPECT_EQ(c.geoXUrl.geosite, GeoXUrl {}.geosite);
            }},
        {R"({"geox-url": {"mmdb": "x", "asn": 5}})",
            [](const PatchClashConfig& c) { EXPECT_EQ(c.geoXUrl, GeoXUrl {}); }},
        {R"({"find-process-mode": "sometimes"})",
            [](const PatchClashConfig& c) { EXPECT_EQ(c.findProcessMode, FindProcessMode::always); }},
        {R"({"find-process-mode": 3})",
            [](const PatchClashConfig& c) { EXPECT_EQ(c.findProcessMode, FindProcessMode::always); }},
        {R"({"find-process-mode": "off"})",
            [](const PatchClashConfig& c) { EXPECT_EQ(c.findProcessMode, FindProcessMode::off); }},
        {R"({"external-controller": "127.0.0.1:9090", "mode": "global", "log-level": "silent"})",
            [](const PatchClashConfig& c) {
                EXPECT_EQ(c.externalController, ExternalControllerStatus::open);
                EXPECT_EQ(c.mode, Mode::global);
                EXPECT_EQ(c.logLevel, LogLevel::silent);
            }},
        {R"({"hosts": {"b.lan": "10.0.0.2, 10.0.0.3", "a.lan": "10.0.0.4"}, "global-ua": "ua"})",
            [](const PatchClashConfig& c) {
                ASSERT_EQ(c.hosts.size(), 2u);
                // The entries keep their order in the text, so "b.lan" comes before "a.lan", and a
                // comma-separated value remains one string.
                EXPECT_EQ(c.hosts.entries().front(), (OrderedTextMap::Entry {"b.lan", "10.0.0.2, 10.0.0.3"}));
                EXPECT_EQ(c.globalUa, "ua");
            }},
        {R"({"unknown-key": [1, 2], "mixed-port": null})",
            [](const PatchClashConfig& c) { EXPECT_EQ(c, PatchClashConfig {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        c.check(readText(c.json));
    }
}

// These faults throw instead of falling back. A tolerant section must still be an object or null,
// and enum names have to match exactly, so "Global" fails where "global" is accepted.
TEST(PatchClashConfig, FaultsOutsideTheTolerantSectionsFailTheWholeRead)
{
    // The path uses the JSON key names, not the C++ field names. A dot inside a key is not
    // escaped, so host "a.lan" gives hosts.a.lan.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"mixed-port": "7890"})", "mixed-port"},
        {R"({"keep-alive-interval": true})", "keep-alive-interval"},
        {R"({"allow-lan": 1})", "allow-lan"},
        {R"({"tun": "on"})", "tun"},
        {R"({"dns": []})", "dns"},
        {R"({"geox-url": "x"})", "geox-url"},
        {R"({"mode": "Global"})", "mode"},
        {R"({"log-level": "warn"})", "log-level"},
        {R"({"geodata-loader": "fast"})", "geodata-loader"},
        {R"({"external-controller": "0.0.0.0:9090"})", "external-controller"},
        {R"({"global-ua": 5})", "global-ua"},
        {R"({"hosts": {"a.lan": 1}})", "hosts.a.lan"},
        {R"({"hosts": ["a.lan"]})", "hosts"},
        {R"([])", ""},
    };
    for (const auto& [text, path] : cases) {
        try {
            readText(text);
            // Reaching this line means that no error was thrown. The failure is recorded and the
            // loop goes on to the next row.
            ADD_FAILURE() << "read succeeded: " << text;
        } catch (const JsonReadError& error) {
            EXPECT_EQ(error.path(), path) << text;
        }
    }
}

TEST(PatchClashConfig, WrittenRecordsReadBackEqual)
{
    PatchClashConfig edited;
    edited.mixedPort = 7891;
    edited.mode = Mode::direct;
    edited.logLevel = LogLevel::debug;
    edited.findProcessMode = FindProcessMode::off;
    edited.globalUa = "agent/1.0";
    edited.externalController = ExternalControllerStatus::open;
    // The names are out of alphabetical order on purpose, so sorting them while writing or reading
    // would show up in the JSON comparison.
    edited.hosts = {{"z.lan", "10.0.0.9"}, {"a.lan", "10.0.0.2;10.0.0.3"}};
    edited.tun.enable = true;
    edited.tun.stack = TunStack::system;
    edited.tun.routeAddress = {"10.0.0.0/8"};
    edited.dns.enhancedMode = DnsMode::hosts;
    // The default policy has three entries, so the empty map must be written explicitly; leaving
    // it out would bring the defaults back.
    edited.dns.nameserverPolicy = {};
    edited.dns.fallbackFilter.geosite = {"gfw"};
    edited.geoXUrl.geosite = "https://mirror.example/geosite.dat";
    edited.geodataLoader = GeodataLoader::standard;

    for (const PatchClashConfig& config : {PatchClashConfig {}, edited}) {
        // Going through dumped text, and not just the Json value, covers formatting and parsing
        // too.
        const PatchClashConfig back = PatchClashConfig::fromJson(Json::parse(toJson(config).dump()));
        EXPECT_EQ(back, config);
        EXPECT_EQ(toJson(back), toJson(config)); // and in the same key order
    }
}

TEST(PatchClashConfig, EqualityOfListsKeepsOrderAndOfMapsDoesNot)
{
    Dns reordered;
    // The same two servers in swapped order make the records unequal, since order counts in a
    // list.
    std::swap(reordered.nameserver[0], reordered.nameserver[1]);
    EXPECT_NE(reordered, Dns {});

    const Dns defaults;
    Dns policyReordered;
    policyReordered.nameserverPolicy = {};
    const auto& entries = defaults.nameserverPolicy.entries();
    // Adding the default entries from last to first to an emptied map gives the same pairs in
    // reverse order, so nothing but the order differs.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        policyReordered.nameserverPolicy.set(it->first, it->second);
    }
    EXPECT_NE(toJson(policyReordered), toJson(defaults)); // written in its own order
    EXPECT_EQ(policyReordered, defaults);
}

TEST(PatchClashConfig, RealTunRoutesItselfWhateverTheRouteMode)
{
    Tun tun;
    tun.enable = true;
    tun.device = "utun9";
    tun.stack = TunStack::gvisor;
    tun.dnsHijack = {"tcp://any:53"};
    // Both this value and the non-empty address list below differ from what getRealTun must
    // return, so a function that changed nothing would fail.
    tun.autoRoute = false;
    tun.routeAddress = {"0.0.0.0/1"};
    // Running through the enum's values shows that the result does not depend on the route mode,
    // including bypassPrivate.
    for (RouteMode mode : enumValues<RouteMode>()) {
        const Tun real = getRealTun(tun, mode);
        EXPECT_TRUE(real.autoRoute);
        EXPECT_TRUE(real.routeAddress.empty());
        // The expected value starts as a copy of the input with two fields changed, so the
        // comparison also proves that enable, device, stack and dnsHijack pass through untouched.
        Tun expected = tun;
        expected.autoRoute = true;
        expected.routeAddress.clear();
        EXPECT_EQ(real, expected);
    }
}

} // namespace
} // namespace quenzit
