/*
 * Supplies the field names and option names for the network and DNS settings and registers two
 * extra values for screens. The DNS default flag is derived: it is read by comparing the section
 * with a fresh Dns and written by running withDefaultDns on the current configuration. The name
 * lists and option lists are plain data and need no registration first.
 */
#include "core/settings/network_dns_fields.h"

#include "enum/enum_table.h"
#include "providers/settings_holders.h"
#include "state/holder_registry.h"

#include <string>

namespace quenzit {

const std::vector<QString>& dnsFieldNames()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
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
    registry.addWritable(
        overrideDnsProvider, [](bool value) { return QVariant(value); },
        [](const QVariant& value) { return value.toBool(); });

    registry.addMade("patchClashConfigProvider.dnsIsDefault", [](ProviderContainer& container) {
        // The writer keeps a reference to the container, which therefore has to outlive the
        // binding.
        auto writer = [&container](const QVariant& value) {
            // The type is tested because toBool() also turns values such as non-zero numbers into
            // true, and they would reset the section. Writing false does nothing, as it names no
            // section to store.
            if (value.metaType().id() != QMetaType::Bool || !value.toBool()) {
                return;
            }
            // The function itself is passed, so it works on the holder's current configuration and
            // not on an earlier copy.
            container.notifier(patchClashConfigProvider)->update(withDefaultDns);
        };
        return HolderBinding::createNamed(
            QStringLiteral("patchClashConfigProvider.dnsIsDefault"), container,
            select(patchClashConfigProvider,
                [](const PatchClashConfig& config) { return config.dns == Dns {}; }),
            [](bool value) { return QVariant(value); }, writer);
    });
}

PatchClashConfig withDefaultDns(PatchClashConfig config)
{
    // The parameter is a copy, so the caller's configuration is not touched.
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
        const std::string_view name = enumName(value);
        // The length is passed explicitly because a string_view need not end in a null character.
        names.append(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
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
