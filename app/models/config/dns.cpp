/*
 * Converts the DNS overrides between the Dns record and JSON that uses the kernel's hyphenated
 * keys. fromJson fills gaps from a default record and passes the nested filter to FallbackFilter,
 * while safeDnsFromJson turns a read error from either level into a default section. A key changed
 * in the reader must change in toJson too, or stored values are no longer found.
 */
#include "models/config/dns.h"

namespace quenzit {

Dns Dns::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    const Dns defaults;
    Dns dns;
    dns.enable = reader.boolean("enable", defaults.enable);
    dns.listen = reader.text("listen", defaults.listen);
    dns.preferH3 = reader.boolean("prefer-h3", defaults.preferH3);
    dns.useHosts = reader.boolean("use-hosts", defaults.useHosts);
    dns.useSystemHosts = reader.boolean("use-system-hosts", defaults.useSystemHosts);
    dns.respectRules = reader.boolean("respect-rules", defaults.respectRules);
    dns.ipv6 = reader.boolean("ipv6", defaults.ipv6);
    dns.defaultNameserver = reader.textList("default-nameserver", defaults.defaultNameserver);
    // This enum is matched by its text form, not its name, and toJson uses enumTextJson to match;
    // mixing the two forms would break reading back.
    dns.enhancedMode = reader.enumByText("enhanced-mode", defaults.enhancedMode);
    dns.fakeIpRange = reader.text("fake-ip-range", defaults.fakeIpRange);
    dns.fakeIpFilter = reader.textList("fake-ip-filter", defaults.fakeIpFilter);
    dns.nameserverPolicy = reader.textMap("nameserver-policy", defaults.nameserverPolicy);
    dns.nameserver = reader.textList("nameserver", defaults.nameserver);
    dns.fallback = reader.textList("fallback", defaults.fallback);
    dns.proxyServerNameserver = reader.textList("proxy-server-nameserver", defaults.proxyServerNameserver);
    // Without this key the filter keeps its own defaults. The extended path makes a nested error
    // name its place under "fallback-filter".
    if (const Json* filter = reader.find("fallback-filter")) {
        dns.fallbackFilter = FallbackFilter::fromJson(*filter, reader.keyPath("fallback-filter"));
    }
    return dns;
}

Dns Dns::safeDnsFromJson(const Json& json)
{
    try {
        // No path is passed on, and the error is dropped here, so callers cannot tell a fallback
        // from a section that was stored with default values.
        return fromJson(json);
    } catch (const JsonReadError&) {
        return Dns {};
    }
}

Json toJson(const Dns& dns)
{
    Json json = Json::object();
    json["enable"] = dns.enable;
    json["listen"] = dns.listen;
    json["prefer-h3"] = dns.preferH3;
    json["use-hosts"] = dns.useHosts;
    json["use-system-hosts"] = dns.useSystemHosts;
    json["respect-rules"] = dns.respectRules;
    json["ipv6"] = dns.ipv6;
    json["default-nameserver"] = dns.defaultNameserver;
    json["enhanced-mode"] = enumTextJson(dns.enhancedMode);
    json["fake-ip-range"] = dns.fakeIpRange;
    json["fake-ip-filter"] = dns.fakeIpFilter;
    json["nameserver-policy"] = textMapJson(dns.nameserverPolicy);
    json["nameserver"] = dns.nameserver;
    json["fallback"] = dns.fallback;
    json["proxy-server-nameserver"] = dns.proxyServerNameserver;
    json["fallback-filter"] = toJson(dns.fallbackFilter);
    return json;
}

} // namespace quenzit
