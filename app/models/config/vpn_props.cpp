/*
 * Reads and writes the virtual-network settings, delegating the nested access-control section to
 * its own type. Each flag falls back to the matching field of a default VpnProps.
 */
#include "models/config/vpn_props.h"

namespace quenzit {

VpnProps VpnProps::fromJson(const Json& json, const std::string& path)
{
    if (json.is_null())
        return VpnProps {};
    const JsonReader reader(json, path);
    const VpnProps defaults;
    VpnProps props;
    props.enable = reader.boolean("enable", defaults.enable);
    props.systemProxy = reader.boolean("systemProxy", defaults.systemProxy);
    props.ipv6 = reader.boolean("ipv6", defaults.ipv6);
    props.allowBypass = reader.boolean("allowBypass", defaults.allowBypass);
    props.dnsHijacking = reader.boolean("dnsHijacking", defaults.dnsHijacking);
    // When find yields nothing, the nested section keeps its default. Otherwise its reader is the
    // strict one, so a fault in there fails the whole VPN section; the extended path lets the
    // error name the nested member.
    if (const Json* access = reader.find("accessControlProps")) {
        props.accessControlProps
            = AccessControlProps::fromJson(*access, reader.keyPath("accessControlProps"));
    }
    return props;
}

Json toJson(const VpnProps& props)
{
    Json json = Json::object();
    json["enable"] = props.enable;
    json["systemProxy"] = props.systemProxy;
    json["ipv6"] = props.ipv6;
    json["allowBypass"] = props.allowBypass;
    json["dnsHijacking"] = props.dnsHijacking;
    json["accessControlProps"] = toJson(props.accessControlProps);
    return json;
}

} // namespace quenzit
