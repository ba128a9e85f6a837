// The field bindings of the network and DNS setting rows: one write changes one field and tells
// one row; equal writes store nothing; reset, editors' results and kernel configuration output.
#include "providers_fixture.h"

#include "core/config/real_profile.h"
#include "core/settings/network_dns_fields.h"
#include "core/settings/setting_fields.h"
#include "state/holder_registry.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>

namespace quenzit::test {
namespace {

// Builds the shape in which the policy row takes and gives its entries. It is a list of small maps
// rather than one QVariantMap, because that would sort the keys and drop duplicates, and the tests
// below depend on both order and duplicates.
QVariantList pairs(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    QVariantList list;
    for (const auto& [key, value] : entries) {
        list.append(QVariantMap {{"key", QString::fromUtf8(key)}, {"value", QString::fromUtf8(value)}});
    }
    return list;
}

// Binds every network and DNS row by name over one container and counts the change signals of
// each. A test writes through a binding or a holder, reads the holder back, and compares the
// counts to see exactly which rows were told.
class NetworkDnsFieldsTest : public ProvidersTest {
protected:
    // Begins with the default configuration; tests that need another call startWith again, which
    // replaces the registry and all bindings.
    void SetUp() override { startWith(Config {}); }
    void TearDown() override
    {
        // Bindings are released before the registry that made them, and both before the base
        // fixture's container goes away.
        bindings.clear();
        registry.reset();
    }

    // Can be called repeatedly within a test. Everything built on the earlier container is dropped
    // before start sets up for the new configuration, and then the rows are registered and bound
    // afresh.
    void startWith(const Config& config)
    {
        bindings.clear();
        registry.reset();
        start(config);
        registry = std::make_unique<HolderRegistry>(*container);
        registerSettingFields(*registry);
        registerNetworkDnsFields(*registry);
        // Drops the counts of an earlier run, so each start begins with no changes recorded.
        changes.clear();
        for (const QString& name : allNames()) {
            auto* binding = registry->bind(name);
            // A name without a registered row fails the test but does not end the loop, so all
            // missing names are reported at once.
            EXPECT_NE(binding, nullptr) << name.toStdString();
            if (!binding) {
                continue;
            }
            // Connected only after the binding exists, so its creation does not count as a change.
            // The name is captured by value because the loop variable is gone by the time a signal
            // arrives; the connection ends with the binding.
            QObject::connect(binding, &HolderBinding::valueChanged, [this, name] { ++changes[name]; });
            // The registry hands out a raw pointer that the caller owns, and the map takes that
            // ownership here.
            bindings[name].reset(binding);
        }
    }

    // DNS field names are relative and get their prefix here, while the network names are already
    // complete. Binding all of them, and not just the row under test, is what exposes a write that
    // disturbs an unrelated row.
    static QStringList allNames()
    {
        QStringList names;
        for (const QString& name : dnsFieldNames()) {
            names.append("patchClashConfigProvider.dns." + name);
        }
        for (const QString& name : networkFieldNames()) {
            names.append(name);
        }
        names << "overrideDnsProvider"
              << "patchClashConfigProvider.dnsIsDefault";
        return names;
    }

    // Throws when the name was never bound, so a misspelt name fails the test instead of adding an
    // empty entry.
    HolderBinding& at(const QString& name) { return *bindings.at(name); }
    HolderBinding& dns(const QString& field) { return at("patchClashConfigProvider.dns." + field); }
    // The bindings told of a change since the last call.
    std::map<QString, int> takeChanges() { return std::exchange(changes, {}); }

    // Declared before the bindings, so it is destroyed after them even without the explicit
    // clean-up.
    std::unique_ptr<HolderRegistry> registry;
    std::map<QString, std::unique_ptr<HolderBinding>> bindings;
    std::map<QString, int> changes;
};

// Every DNS row: the new value written, and the same change made by hand to the section.
TEST_F(NetworkDnsFieldsTest, WritingOneDnsFieldChangesOnlyThatFieldAndTellsOnlyItsRow)
{
    struct Case {
        const char* field;
        QVariant value;
        // Applied to a copy of the configuration from before the write, giving the expected result
        // independently of the binding.
        std::function<void(Dns&)> expect;
    };
    const std::vector<Case> cases {
        {"enable", false, [](Dns& d) { d.enable = false; }},
        {"listen", QString("127.0.0.1:53"), [](Dns& d) { d.listen = "127.0.0.1:53"; }},
        {"useHosts", false, [](Dns& d) { d.useHosts = false; }},
        {"useSystemHosts", false, [](Dns& d) { d.useSystemHosts = false; }},
        {"ipv6", false, [](Dns& d) { d.ipv6 = false; }},
        {"respectRules", true, [](Dns& d) { d.respectRules = true; }},
        {"preferH3", true, [](Dns& d) { d.preferH3 = true; }},
        {"enhancedMode", QString("redirHost"), [](Dns& d) { d.enhancedMode = DnsMode::redirHost; }},
        {"fakeIpRange", QString("10.0.0.1/8"), [](Dns& d) { d.fakeIpRange = "10.0.0.1/8"; }},
        {"fakeIpFilter", QStringList {"b.lan", "*.lan"},
            [](Dns& d) {
                d.fakeIpFilter = {"b.lan", "*.lan"};
            }},
        {"defaultNameserver", QStringList {"9.9.9.9"}, [](Dns& d) { d.defaultNameserver = {"9.9.9.9"}; }},
        {"nameserverPolicy", pairs({{"a.com", "1.1.1.1"}}),
            [](Dns& d) {
                d.nameserverPolicy = {{"a.com", "1.1.1.1"}};
            }},
        {"nameserver", QStringList {}, [](Dns& d) { d.nameserver = {}; }},
        {"fallback", QStringList {"tls://9.9.9.9"}, [](Dns& d) { d.fallback = {"tls://9.9.9.9"}; }},
        {"proxyServerNameserver", QStringList {"x", "y"},
            [](Dns& d) {
                d.proxyServerNameserver = {"x", "y"};
            }},
        {"fallbackFilter.geoip", false, [](Dns& d) { d.fallbackFilter.geoip = false; }},
        {"fallbackFilter.geoipCode", QString("US"), [](Dns& d) { d.fallbackFilter.geoipCode = "US"; }},
        {"fallbackFilter.geosite", QStringList {"gfw"}, [](Dns& d) { d.fallbackFilter.geosite = {"gfw"}; }},
        {"fallbackFilter.ipcidr", QStringList {}, [](Dns& d) { d.fallbackFilter.ipcidr = {}; }},
        {"fallbackFilter.domain", QStringList {"+.c.com"},
            [](Dns& d) { d.fallbackFilter.domain = {"+.c.com"}; }},
    };
    // A DNS field added without a row in this table fails here, so none can go untested.
    ASSERT_EQ(cases.size(), dnsFieldNames().size());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Each row has to start from the defaults. Without this the section would already differ
        // after the first row, the reset marker would not turn again, and the expected counts
        // would be wrong.
        startWith(Config {});
        const PatchClashConfig before = read(patchClashConfigProvider);
        EXPECT_TRUE(dns(c.field).write(c.value));
        PatchClashConfig expected = before;
        c.expect(expected.dns);
        // The whole configuration is compared, so a change to a neighbouring field or outside the
        // DNS section shows up too.
        EXPECT_EQ(read(patchClashConfigProvider), expected);
        // Leaving the default section also turns the reset marker.
        EXPECT_EQ(takeChanges(),
            (std::map<QString, int> {{"patchClashConfigProvider.dns." + QString(c.field), 1},
                {"patchClashConfigProvider.dnsIsDefault", 1}}));
        // Editing the section does not switch the override on by itself.
        EXPECT_FALSE(read(overrideDnsProvider));

        // The same value again stores nothing and tells no one.
        EXPECT_TRUE(dns(c.field).write(dns(c.field).value()));
        EXPECT_EQ(read(patchClashConfigProvider), expected);
        EXPECT_TRUE(takeChanges().empty());
    }
}

TEST_F(NetworkDnsFieldsTest, ValuesOfTheWrongKindWriteNothing)
{
    const PatchClashConfig before = read(patchClashConfigProvider);
    const NetworkProps network = read(networkSettingProvider);
    // The rows cover a missing value, text in place of a switch or a list, a policy entry without
    // its value, and a number among texts. Option names must match exactly: "fakeIp" is the name
    // of the mode, so "fake-ip" is refused, as is "Gvisor" with a capital. The reset marker can
    // only be written with true.
    const std::vector<std::pair<QString, QVariant>> cases {
        {"patchClashConfigProvider.dns.listen", QVariant()},
        {"patchClashConfigProvider.dns.enable", QString("false")},
        {"patchClashConfigProvider.dns.enhancedMode", QString("fake-ip")},
        {"patchClashConfigProvider.dns.enhancedMode", QString("bogus")},
        {"patchClashConfigProvider.tun.stack", QString("Gvisor")},
        {"patchClashConfigProvider.dns.fakeIpFilter", QString("*.lan")},
        {"patchClashConfigProvider.dns.nameserverPolicy", QVariantList {QVariantMap {{"key", "a"}}}},
        {"networkSettingProvider.bypassDomain", QVariantList {QString("a"), 3}},
        {"patchClashConfigProvider.dnsIsDefault", false},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name.toStdString());
        // The returned result is left aside; what counts is that the holders and rows stay as they
        // were.
        at(name).write(value);
    }
    EXPECT_EQ(read(patchClashConfigProvider), before);
    EXPECT_EQ(read(networkSettingProvider), network);
    EXPECT_TRUE(takeChanges().empty());
}

TEST_F(NetworkDnsFieldsTest, NetworkAndTunRowsReplaceOneFieldAndKeepTheRest)
{
    // The neighbouring fields get values of their own, so a write that rebuilt a section from
    // defaults would be noticed.
    Config config;
    config.patchClashConfig.tun.device = "utun9";
    config.patchClashConfig.tun.autoRoute = true;
    config.patchClashConfig.tun.dnsHijack = {"any:53", "tcp://any:53"};
    config.patchClashConfig.tun.routeAddress = {"10.0.0.0/8"};
    config.networkProps.bypassDomain = {"a.lan", "b.lan"};
    startWith(config);

    at("networkSettingProvider.systemProxy").write(false);
    NetworkProps network = config.networkProps;
    network.systemProxy = false;
    EXPECT_EQ(read(networkSettingProvider), network);

    at("patchClashConfigProvider.tun.enable").write(true);
    // Follows directly on another write to the same section and must build on its result; starting
    // from an older copy would lose the enable flag just set.
    at("patchClashConfigProvider.tun.stack").write(QString("gvisor"));
    Tun tun = config.patchClashConfig.tun;
    tun.enable = true;
    tun.stack = TunStack::gvisor;
    PatchClashConfig patch = config.patchClashConfig;
    patch.tun = tun;
    EXPECT_EQ(read(patchClashConfigProvider), patch);
    EXPECT_EQ(at("patchClashConfigProvider.tun.stack").value(), QString("gvisor"));

    at("vpnSettingProvider.systemProxy").write(false);
    VpnProps vpn = config.vpnProps;
    vpn.systemProxy = false;
    EXPECT_EQ(read(vpnSettingProvider), vpn);

    // Two writes went into the tun section, yet each row is told once, for its own field only. The
    // reset marker is silent because the DNS section did not change.
    EXPECT_EQ(takeChanges(),
        (std::map<QString, int> {{"networkSettingProvider.systemProxy", 1},
            {"patchClashConfigProvider.tun.enable", 1}, {"patchClashConfigProvider.tun.stack", 1},
            {"vpnSettingProvider.systemProxy", 1}}));
}

// The editors hand back whole lists: order matters for lists, not for the policy map.
TEST_F(NetworkDnsFieldsTest, EditorResultsStoreInPageOrderUnlessOnlyThePolicyOrderChanged)
{
    Config config;
    config.networkProps.bypassDomain = {"a", "b", "c", "d"};
    startWith(config);

    // Two deleted and one moved.
    at("networkSettingProvider.bypassDomain").write(QStringList {"d", "a"});
    EXPECT_EQ(read(networkSettingProvider).bypassDomain, (std::vector<std::string> {"d", "a"}));
    // Unchanged: nothing stored.
    takeChanges();
    at("networkSettingProvider.bypassDomain").write(QStringList {"d", "a"});
    EXPECT_TRUE(takeChanges().empty());

    const OrderedTextMap policy = read(patchClashConfigProvider).dns.nameserverPolicy;
    // The default policy must have several entries, or reversing it would prove nothing.
    ASSERT_EQ(policy.size(), 3U);
    QVariantList reversed;
    for (auto it = policy.entries().rbegin(); it != policy.entries().rend(); ++it) {
        reversed.append(QVariantMap {
            {"key", QString::fromStdString(it->first)}, {"value", QString::fromStdString(it->second)}});
    }
    // The same keys and values in another order count as equal, so the write is dropped and the
    // stored order stays.
    dns("nameserverPolicy").write(reversed);
    EXPECT_EQ(read(patchClashConfigProvider).dns.nameserverPolicy.entries(), policy.entries());
    EXPECT_TRUE(takeChanges().empty());

    dns("nameserverPolicy")
        .write(pairs({{"z.com", "1.1.1.1"}, {"a.com", "2.2.2.2; 3.3.3.3"}, {"z.com", "4.4.4.4"}}));
    const OrderedTextMap stored = read(patchClashConfigProvider).dns.nameserverPolicy;
    EXPECT_EQ(stored.entries(),
        (std::vector<OrderedTextMap::Entry> {{"z.com", "4.4.4.4"}, {"a.com", "2.2.2.2; 3.3.3.3"}}));
    EXPECT_EQ(dns("nameserverPolicy").value().toList(),
        pairs({{"z.com", "4.4.4.4"}, {"a.com", "2.2.2.2; 3.3.3.3"}}));
}

TEST_F(NetworkDnsFieldsTest, ResetRestoresTheDefaultSectionOnlyAndNothingWhenAlreadyDefault)
{
    Config config;
    config.overrideDns = true;
    config.patchClashConfig.dns.listen = " ";
    config.patchClashConfig.dns.fallbackFilter.geoipCode = "US";
    // Lies outside the DNS section and must survive the reset.
    config.patchClashConfig.mixedPort = 7999;
    startWith(config);
    EXPECT_EQ(at("patchClashConfigProvider.dnsIsDefault").value(), false);

    // Writing true to the marker is the reset itself; the row reads true only while the section
    // equals its defaults.
    at("patchClashConfigProvider.dnsIsDefault").write(true);
    PatchClashConfig expected = config.patchClashConfig;
    expected.dns = Dns {};
    EXPECT_EQ(read(patchClashConfigProvider), expected);
    EXPECT_TRUE(read(overrideDnsProvider));
    EXPECT_EQ(dns("listen").value(), QString("0.0.0.0:1053"));
    const std::map<QString, int> told = takeChanges();
    // The whole section is replaced, but rows whose value was already the default are not told.
    EXPECT_EQ(told.size(), 3U); // listen, geoip code and the marker
    EXPECT_EQ(told.count("overrideDnsProvider"), 0U);

    // The section is at its defaults now, so a second reset finds nothing to store.
    at("patchClashConfigProvider.dnsIsDefault").write(true);
    EXPECT_TRUE(takeChanges().empty());
}

TEST_F(NetworkDnsFieldsTest, OverrideFlagAndChangesMadeElsewhereReachTheRows)
{
    // The flag has a holder of its own, so turning it on leaves the patch configuration at its
    // defaults.
    at("overrideDnsProvider").write(true);
    EXPECT_TRUE(read(overrideDnsProvider));
    EXPECT_EQ(read(patchClashConfigProvider), PatchClashConfig {});

    // As the tray and hotkeys do: straight through the holders.
    notifier(patchClashConfigProvider)->update([](PatchClashConfig c) {
        c.tun.enable = !c.tun.enable;
        return c;
    });
    notifier(networkSettingProvider)->update([](NetworkProps p) {
        p.systemProxy = !p.systemProxy;
        return p;
    });
    // The rows follow their holder and not just their own writes, so they show the new values
    // without being written to.
    EXPECT_EQ(at("patchClashConfigProvider.tun.enable").value(), true);
    EXPECT_EQ(at("networkSettingProvider.systemProxy").value(), false);
    // Flipping one field of a section reaches only that field's row, just as a write through the
    // row would.
    EXPECT_EQ(takeChanges(),
        (std::map<QString, int> {{"overrideDnsProvider", 1}, {"patchClashConfigProvider.tun.enable", 1},
            {"networkSettingProvider.systemProxy", 1}}));
}

TEST_F(NetworkDnsFieldsTest, ChosenStackAndDnsModeReachTheKernelConfiguration)
{
    Config config;
    config.patchClashConfig.tun.device = "utun9";
    config.patchClashConfig.tun.autoRoute = true;
    startWith(config);
    at("patchClashConfigProvider.tun.stack").write(QString("gvisor"));
    dns("enhancedMode").write(QString("redirHost"));
    // Blanks alone are kept as they are, which the last check of this test follows through to the
    // output.
    dns("listen").write(QString("   "));

    MakeRealProfileState state;
    state.profilesPath = "/tmp/profiles";
    state.profileId = 1;
    // An empty profile has no tun or DNS values of its own to mix with the chosen ones.
    state.rawConfig = Json::object();
    state.realPatchConfig = read(patchClashConfigProvider);
    // The tun section goes through its route-mode step before merging, and the chosen stack,
    // device and auto-route have to come out of it unchanged.
    state.realPatchConfig.tun = getRealTun(state.realPatchConfig.tun, RouteMode::config);
    state.overrideDns = true;
    MergeNotes notes;
    const Json out = mergeRealProfile(state, notes);
    EXPECT_EQ(out.at("tun").at("stack"), "gvisor");
    EXPECT_EQ(out.at("tun").at("device"), "utun9");
    EXPECT_EQ(out.at("tun").at("auto-route"), true);
    // Not set by this test, so this is the default carried into the output.
    EXPECT_EQ(out.at("tun").at("dns-hijack"), Json::array({"any:53"}));
    // The kernel has its own spelling: the option "redirHost" is written as "redir-host".
    EXPECT_EQ(out.at("dns").at("enhanced-mode"), "redir-host");
    EXPECT_EQ(out.at("dns").at("listen"), "   ");
}

TEST(NetworkDnsRules, OnlyEmptyTextIsRefusedAndOptionsFollowMemberOrder)
{
    // A null string and an empty one are treated alike, although Qt tells them apart. Blanks and
    // text that is no address are let through, in line with the blank listen value kept above.
    EXPECT_TRUE(isRefusedSettingText(QString()));
    EXPECT_TRUE(isRefusedSettingText(QStringLiteral("")));
    EXPECT_FALSE(isRefusedSettingText(QStringLiteral(" ")));
    EXPECT_FALSE(isRefusedSettingText(QStringLiteral("not an address")));
    // These are the names the rows accept and give back, and their order is part of the contract.
    EXPECT_EQ(tunStackOptionNames(), (QStringList {"gvisor", "system", "mixed"}));
    EXPECT_EQ(dnsModeOptionNames(), (QStringList {"normal", "fakeIp", "redirHost", "hosts"}));
}

} // namespace
} // namespace quenzit::test
