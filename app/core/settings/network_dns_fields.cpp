#include "core/settings/network_dns_fields.h"

#include "enum/enum_table.h"
#include "providers/settings_holders.h"
#include "state/holder_registry.h"

#include <QJSValue>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <utility>

namespace quenzit {

namespace {

// ---- values as QML reads them ----

QVariant netDnsToVariant(bool value)
{
    return value;
}
QVariant netDnsToVariant(const std::string& value)
{
    return QString::fromStdString(value);
}
QVariant netDnsToVariant(const std::vector<std::string>& values)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(values.size()));
    for (const std::string& value : values) {
        list.append(QString::fromStdString(value));
    }
    return list;
}
QVariant netDnsToVariant(const OrderedTextMap& map)
{
    QVariantList list;
    for (const auto& [key, value] : map) {
        list.append(
            QVariantMap {{"key", QString::fromStdString(key)}, {"value", QString::fromStdString(value)}});
    }
    return list;
}
template <TabledEnum E> QVariant netDnsToVariant(E value)
{
    return QString::fromUtf8(enumName(value).data(), static_cast<qsizetype>(enumName(value).size()));
}

// ---- values from QML; nothing for the wrong kind ----

// Arrays and objects handed from JavaScript may arrive wrapped.
QVariant netDnsUnwrap(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>()) {
        return value.value<QJSValue>().toVariant();
    }
    return value;
}

template <class T> struct NetDnsFrom;

template <> struct NetDnsFrom<bool> {
    static std::optional<bool> read(const QVariant& value)
    {
        if (value.metaType().id() != QMetaType::Bool) {
            return std::nullopt;
        }
        return value.toBool();
    }
};
template <> struct NetDnsFrom<std::string> {
    static std::optional<std::string> read(const QVariant& value)
    {
        if (value.metaType().id() != QMetaType::QString) {
            return std::nullopt;
        }
        return value.toString().toStdString();
    }
};
template <> struct NetDnsFrom<std::vector<std::string>> {
    static std::optional<std::vector<std::string>> read(const QVariant& raw)
    {
        const QVariant value = netDnsUnwrap(raw);
        if (value.metaType().id() != QMetaType::QVariantList
            && value.metaType().id() != QMetaType::QStringList) {
            return std::nullopt;
        }
        // A fresh list in the order given: the holder never shares storage with the editor.
        std::vector<std::string> list;
        for (const QVariant& entry : value.toList()) {
            if (entry.metaType().id() != QMetaType::QString) {
                return std::nullopt;
            }
            list.push_back(entry.toString().toStdString());
        }
        return list;
    }
};
template <> struct NetDnsFrom<OrderedTextMap> {
    static std::optional<OrderedTextMap> read(const QVariant& raw)
    {
        const QVariant value = netDnsUnwrap(raw);
        if (value.metaType().id() != QMetaType::QVariantList) {
            return std::nullopt;
        }
        OrderedTextMap map;
        for (const QVariant& entry : value.toList()) {
            const QVariantMap pair = netDnsUnwrap(entry).toMap();
            const QVariant key = pair.value("key");
            const QVariant text = pair.value("value");
            if (key.metaType().id() != QMetaType::QString || text.metaType().id() != QMetaType::QString) {
                return std::nullopt;
            }
            // A repeated key keeps its first place and takes the later value: keys stay unique.
            map.set(key.toString().toStdString(), text.toString().toStdString());
        }
        return map;
    }
};
template <TabledEnum E> struct NetDnsFrom<E> {
    static std::optional<E> read(const QVariant& value)
    {
        if (value.metaType().id() != QMetaType::QString) {
            return std::nullopt;
        }
        return enumFromName<E>(value.toString().toStdString());
    }
};

// One field of a holder's record: `field` reaches it inside the record, for reading and for the
// copy that replaces it.
template <class H, class Field>
void netDnsAddField(HolderRegistry& registry, const H& holder, const QString& name, Field field)
{
    registry.addMade(name, [&holder, field](ProviderContainer& container) {
        using Record = StateOf<H>;
        using Value = std::decay_t<decltype(field(std::declval<Record&>()))>;
        auto writer = [&container, &holder, field](const QVariant& raw) {
            const std::optional<Value> value = NetDnsFrom<Value>::read(raw);
            if (!value) {
                return;
            }
            container.notifier(holder)->update([&field, &value](Record record) {
                field(record) = *value;
                return record;
            });
        };
        auto reader = [field](const Record& record) { return field(const_cast<Record&>(record)); };
        return HolderBinding::create(
            container, select(holder, reader), [](const Value& value) { return netDnsToVariant(value); },
            writer);
    });
}

template <class Field> void netDnsAddDns(HolderRegistry& registry, const QString& name, Field field)
{
    netDnsAddField(registry, patchClashConfigProvider, "patchClashConfigProvider.dns." + name,
        [field](PatchClashConfig& config) -> decltype(auto) { return field(config.dns); });
}

} // namespace

const std::vector<QString>& dnsFieldNames()
{
    static const std::vector<QString> names {
        "enable",
        "listen",
        "useHosts",
        "useSystemHosts",
        "ipv6",
        "respectRules",
        "preferH3",
        "enhancedMode",
        "fakeIpRange",
        "fakeIpFilter",
        "defaultNameserver",
        "nameserverPolicy",
        "nameserver",
        "fallback",
        "proxyServerNameserver",
        "fallbackFilter.geoip",
        "fallbackFilter.geoipCode",
        "fallbackFilter.geosite",
        "fallbackFilter.ipcidr",
        "fallbackFilter.domain",
    };
    return names;
}

const std::vector<QString>& networkFieldNames()
{
    static const std::vector<QString> names {
        "networkSettingProvider.systemProxy",
        "networkSettingProvider.bypassDomain",
        "patchClashConfigProvider.tun.enable",
        "patchClashConfigProvider.tun.stack",
        "vpnSettingProvider.enable",
        "vpnSettingProvider.systemProxy",
    };
    return names;
}

void registerNetworkDnsFields(HolderRegistry& registry)
{
    using S = std::string;
    using L = std::vector<std::string>;
    netDnsAddDns(registry, "enable", [](Dns& d) -> bool& { return d.enable; });
    netDnsAddDns(registry, "listen", [](Dns& d) -> S& { return d.listen; });
    netDnsAddDns(registry, "useHosts", [](Dns& d) -> bool& { return d.useHosts; });
    netDnsAddDns(registry, "useSystemHosts", [](Dns& d) -> bool& { return d.useSystemHosts; });
    netDnsAddDns(registry, "ipv6", [](Dns& d) -> bool& { return d.ipv6; });
    netDnsAddDns(registry, "respectRules", [](Dns& d) -> bool& { return d.respectRules; });
    netDnsAddDns(registry, "preferH3", [](Dns& d) -> bool& { return d.preferH3; });
    netDnsAddDns(registry, "enhancedMode", [](Dns& d) -> DnsMode& { return d.enhancedMode; });
    netDnsAddDns(registry, "fakeIpRange", [](Dns& d) -> S& { return d.fakeIpRange; });
    netDnsAddDns(registry, "fakeIpFilter", [](Dns& d) -> L& { return d.fakeIpFilter; });
    netDnsAddDns(registry, "defaultNameserver", [](Dns& d) -> L& { return d.defaultNameserver; });
    netDnsAddDns(registry, "nameserverPolicy", [](Dns& d) -> OrderedTextMap& { return d.nameserverPolicy; });
    netDnsAddDns(registry, "nameserver", [](Dns& d) -> L& { return d.nameserver; });
    netDnsAddDns(registry, "fallback", [](Dns& d) -> L& { return d.fallback; });
    netDnsAddDns(registry, "proxyServerNameserver", [](Dns& d) -> L& { return d.proxyServerNameserver; });
    netDnsAddDns(registry, "fallbackFilter.geoip", [](Dns& d) -> bool& { return d.fallbackFilter.geoip; });
    netDnsAddDns(
        registry, "fallbackFilter.geoipCode", [](Dns& d) -> S& { return d.fallbackFilter.geoipCode; });
    netDnsAddDns(registry, "fallbackFilter.geosite", [](Dns& d) -> L& { return d.fallbackFilter.geosite; });
    netDnsAddDns(registry, "fallbackFilter.ipcidr", [](Dns& d) -> L& { return d.fallbackFilter.ipcidr; });
    netDnsAddDns(registry, "fallbackFilter.domain", [](Dns& d) -> L& { return d.fallbackFilter.domain; });

    netDnsAddField(registry, networkSettingProvider, "networkSettingProvider.systemProxy",
        [](NetworkProps& p) -> bool& { return p.systemProxy; });
    netDnsAddField(registry, networkSettingProvider, "networkSettingProvider.bypassDomain",
        [](NetworkProps& p) -> L& { return p.bypassDomain; });
    netDnsAddField(registry, patchClashConfigProvider, "patchClashConfigProvider.tun.enable",
        [](PatchClashConfig& c) -> bool& { return c.tun.enable; });
    netDnsAddField(registry, patchClashConfigProvider, "patchClashConfigProvider.tun.stack",
        [](PatchClashConfig& c) -> TunStack& { return c.tun.stack; });
    netDnsAddField(registry, vpnSettingProvider, "vpnSettingProvider.enable",
        [](VpnProps& p) -> bool& { return p.enable; });
    netDnsAddField(registry, vpnSettingProvider, "vpnSettingProvider.systemProxy",
        [](VpnProps& p) -> bool& { return p.systemProxy; });

    registry.addWritable(
        overrideDnsProvider, [](bool value) { return QVariant(value); },
        [](const QVariant& value) { return value.toBool(); });

    registry.addMade("patchClashConfigProvider.dnsIsDefault", [](ProviderContainer& container) {
        auto writer = [&container](const QVariant& value) {
            if (value.metaType().id() != QMetaType::Bool || !value.toBool()) {
                return;
            }
            container.notifier(patchClashConfigProvider)->update(withDefaultDns);
        };
        return HolderBinding::create(
            container,
            select(patchClashConfigProvider,
                [](const PatchClashConfig& config) { return config.dns == Dns {}; }),
            [](bool value) { return QVariant(value); }, writer);
    });
}

PatchClashConfig withDefaultDns(PatchClashConfig config)
{
    config.dns = Dns {};
    return config;
}

bool isRefusedSettingText(const QString& text)
{
    return text.isEmpty();
}

namespace {
template <TabledEnum E> QStringList netDnsOptionNames()
{
    QStringList names;
    for (E value : enumValues<E>()) {
        names.append(netDnsToVariant(value).toString());
    }
    return names;
}
} // namespace

QStringList tunStackOptionNames()
{
    return netDnsOptionNames<TunStack>();
}

QStringList dnsModeOptionNames()
{
    return netDnsOptionNames<DnsMode>();
}

} // namespace quenzit
