// The settings fields that rows bind by name: one field read, one field written.
#include "providers_fixture.h"

#include "core/settings/setting_fields.h"
#include "state/holder_registry.h"

#include <QSignalSpy>
#include <QVariantList>
#include <QVariantMap>

#include <map>

namespace quenzit::test {
namespace {

// Each test works on a registry over the container of ProvidersTest. It writes through a named
// binding and then reads the typed record back from its provider, which checks the conversion in
// both directions.
class SettingFieldsTest : public ProvidersTest {
protected:
    void SetUp() override
    {
        // Has to come first, since the registry is built on the container that the next line
        // dereferences.
        start();
        registry = std::make_unique<HolderRegistry>(*container);
        registerSettingFields(*registry);
    }
    void TearDown() override
    {
        // The bindings were handed out by the registry, so they are deleted before it.
        bindings.clear();
        registry.reset();
    }

    // The binding belongs to the map, and the returned reference is good until the same name is
    // bound again, which deletes the earlier binding. Binding other names does not disturb it,
    // because map entries do not move. An unknown name throws, which fails the test with that name
    // in the message.
    HolderBinding& bind(const QString& name)
    {
        auto& slot = bindings[name];
        slot.reset(registry->bind(name));
        if (!slot)
            throw std::runtime_error("no field " + name.toStdString());
        return *slot;
    }

    // Declared before the bindings so that, even without TearDown, they would be destroyed ahead
    // of it.
    std::unique_ptr<HolderRegistry> registry;
    std::map<QString, std::unique_ptr<HolderBinding>> bindings;
};

// The fields of the basic configuration screen's rows.
const QStringList kBasicFields {
    "patchClashConfigProvider.logLevel",
    "patchClashConfigProvider.globalUa",
    "patchClashConfigProvider.keepAliveInterval",
    "appSettingProvider.testUrl",
    "patchClashConfigProvider.mixedPort",
    "patchClashConfigProvider.hosts",
    "patchClashConfigProvider.ipv6",
    "patchClashConfigProvider.allowLan",
    "patchClashConfigProvider.unifiedDelay",
    "networkSettingProvider.appendSystemDns",
    "patchClashConfigProvider.findProcessMode",
    "patchClashConfigProvider.tcpConcurrent",
    "patchClashConfigProvider.geodataLoader",
    "patchClashConfigProvider.externalController",
};

TEST_F(SettingFieldsTest, EveryListedFieldBindsAndIsWritable)
{
    const QStringList names = settingFieldNames();
    for (const QString& field : kBasicFields)
        EXPECT_TRUE(names.contains(field)) << field.toStdString();
    // Field names may reach into nested records, here two and three levels below the provider.
    EXPECT_TRUE(names.contains("patchClashConfigProvider.tun.stack"));
    EXPECT_TRUE(names.contains("patchClashConfigProvider.dns.fallbackFilter.geoip"));
    for (const QString& name : names) {
        HolderBinding& binding = bind(name);
        EXPECT_TRUE(binding.writable()) << name.toStdString();
        EXPECT_TRUE(binding.error().isEmpty()) << name.toStdString();
        // Two kinds of field may hold no value at all, the user agent and the locale, and they
        // read as an invalid variant. For the others that would mean a failed conversion.
        EXPECT_TRUE(binding.value().isValid() || name.endsWith("globalUa") || name.endsWith(".locale"))
            << name.toStdString();
    }
}

// Many rows share one record, so storing it anew for one field must not wake the others. The test
// writes each basic field once and looks at every row after each write.
TEST_F(SettingFieldsTest, AChangeNotifiesOnlyTheRowOfItsField)
{
    struct Change {
        QString field;
        QVariant value;
    };
    // Each value must differ from the stored one, or no signal would come and the expected count
    // of 1 would fail. The interval is set to 0 for that reason: it starts at 30, as the equal
    // write in a later test shows.
    const Change changes[] = {
        {"patchClashConfigProvider.logLevel", "debug"},
        {"patchClashConfigProvider.globalUa", "ua/1"},
        {"patchClashConfigProvider.keepAliveInterval", 0},
        {"appSettingProvider.testUrl", "https://example.com/ "},
        {"patchClashConfigProvider.mixedPort", 7891},
        {"patchClashConfigProvider.hosts",
            QVariantList {QVariantMap {{"key", "a.lan"}, {"value", "10.0.0.1"}}}},
        {"patchClashConfigProvider.ipv6", false},
        {"patchClashConfigProvider.allowLan", true},
        {"patchClashConfigProvider.unifiedDelay", false},
        {"networkSettingProvider.appendSystemDns", true},
        {"patchClashConfigProvider.findProcessMode", "off"},
        {"patchClashConfigProvider.tcpConcurrent", false},
        {"patchClashConfigProvider.geodataLoader", "standard"},
        {"patchClashConfigProvider.externalController", "open"},
    };
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    // Every field is bound once here, and each spy watches that very binding object.
    for (const QString& field : kBasicFields)
        spies[field] = std::make_unique<QSignalSpy>(&bind(field), &HolderBinding::valueChanged);
    for (const Change& change : changes) {
        // Goes through the map instead of bind, which would replace the binding and leave its spy
        // watching a deleted object.
        ASSERT_TRUE(bindings[change.field]->write(change.value)) << change.field.toStdString();
        // With 14 changes and 14 rows this makes 196 checks. Clearing each spy afterwards lets
        // every round count from zero.
        for (auto& [field, spy] : spies) {
            const int expected = field == change.field ? 1 : 0;
            EXPECT_EQ(spy->count(), expected)
                << "after " << change.field.toStdString() << ": " << field.toStdString();
            spy->clear();
        }
        // The value reads back in the shape it was written, including the blank at the end of the
        // test address.
        EXPECT_EQ(bindings[change.field]->value(), change.value) << change.field.toStdString();
    }
    // The typed records are checked too, since a binding that merely echoed its input would pass
    // the loop. The text "open", for example, must have become the enum value.
    const PatchClashConfig patch = read(patchClashConfigProvider);
    EXPECT_EQ(patch.keepAliveInterval, 0);
    EXPECT_EQ(patch.externalController, ExternalControllerStatus::open);
    EXPECT_EQ(patch.globalUa, "ua/1");
    EXPECT_EQ(read(appSettingProvider).testUrl, "https://example.com/ ");
    EXPECT_TRUE(read(networkSettingProvider).appendSystemDns);
}

TEST_F(SettingFieldsTest, AWriteReplacesOneNestedFieldAndAnEqualWriteStoresNothing)
{
    const PatchClashConfig before = read(patchClashConfigProvider);
    HolderBinding& geoip = bind("patchClashConfigProvider.dns.fallbackFilter.geoip");
    // A neighbour inside the same dns record, watched to show that rewriting a nested field does
    // not notify its siblings.
    HolderBinding& whole = bind("patchClashConfigProvider.dns.enable");
    QSignalSpy enableSpy(&whole, &HolderBinding::valueChanged);
    EXPECT_TRUE(geoip.write(false));
    PatchClashConfig expected = before;
    expected.dns.fallbackFilter.geoip = false;
    // Comparing whole records proves that the write kept every other field, not just that geoip
    // changed.
    EXPECT_EQ(read(patchClashConfigProvider), expected);
    EXPECT_EQ(enableSpy.count(), 0);

    // Toggling back gives a record equal to the first.
    EXPECT_TRUE(geoip.write(true));
    EXPECT_EQ(read(patchClashConfigProvider), before);

    int stores = 0;
    // Subscribed after the two geoip writes, so that only the write below can be counted.
    auto subscription
        = container->listen(patchClashConfigProvider, [&](const auto*, const auto&) { ++stores; });
    // The interval is already 30. The write still returns true, because the result tells whether
    // the value was accepted, not whether anything was stored.
    EXPECT_TRUE(bind("patchClashConfigProvider.keepAliveInterval").write(30));
    EXPECT_EQ(stores, 0);
}

TEST_F(SettingFieldsTest, WritesOfTheWrongKindAreRefusedAndStoreNothing)
{
    const PatchClashConfig before = read(patchClashConfigProvider);
    struct Bad {
        QString field;
        QVariant value;
    };
    // Kinds are matched strictly, with no conversion: "30" is not taken as a number, 1.5 is not
    // rounded, and "true" is no boolean. A host entry without its value and a bare text where a
    // list belongs are refused as well.
    const Bad bad[] = {
        {"patchClashConfigProvider.logLevel", "verbose"},
        {"patchClashConfigProvider.logLevel", 1},
        {"patchClashConfigProvider.keepAliveInterval", "30"},
        {"patchClashConfigProvider.keepAliveInterval", 1.5},
        {"patchClashConfigProvider.ipv6", "true"},
        {"patchClashConfigProvider.hosts", QVariantList {QVariantMap {{"key", "a"}}}},
        {"patchClashConfigProvider.tun.dnsHijack", "any:53"},
    };
    for (const Bad& each : bad)
        EXPECT_FALSE(bind(each.field).write(each.value)) << each.field.toStdString();
    // One comparison after all the writes is enough, because any partial store would leave the
    // record different.
    EXPECT_EQ(read(patchClashConfigProvider), before);
}

TEST_F(SettingFieldsTest, HostsTravelAsOrderedPairsAndNullClearsTheUserAgent)
{
    HolderBinding& hosts = bind("patchClashConfigProvider.hosts");
    // The keys are out of alphabetical order on purpose, so a sorted map underneath would show.
    // The second value holds a comma and must remain one text.
    const QVariantList entries {QVariantMap {{"key", "z.lan"}, {"value", "10.0.0.2"}},
        QVariantMap {{"key", "a.lan"}, {"value", "10.0.0.1, 10.0.0.3"}}};
    EXPECT_TRUE(hosts.write(entries));
    EXPECT_EQ(hosts.value(), entries);
    const auto stored = read(patchClashConfigProvider).hosts.entries();
    ASSERT_EQ(stored.size(), 2U);
    EXPECT_EQ(stored[0].first, "z.lan");
    EXPECT_EQ(stored[1].second, "10.0.0.1, 10.0.0.3");

    HolderBinding& ua = bind("patchClashConfigProvider.globalUa");
    // A text is stored first so that the null write has something to clear; otherwise an ignored
    // null would pass too.
    EXPECT_TRUE(ua.write(QStringLiteral("ua/2")));
    EXPECT_TRUE(ua.write(QVariant()));
    EXPECT_FALSE(read(patchClashConfigProvider).globalUa.has_value());
    EXPECT_TRUE(ua.value().isNull());
}

} // namespace
} // namespace quenzit::test
