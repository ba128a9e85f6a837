/*
 * Turns the system-proxy and system-DNS settings to and from JSON and holds the default bypass
 * list. That list reaches a parsed section through the member initialiser of a default
 * NetworkProps, whose fields serve as the reader's fallbacks.
 */
#include "models/config/network_props.h"

namespace quenzit {

const std::vector<std::string>& defaultBypassDomain()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and default-constructed NetworkProps objects can use it even during static
    // initialisation.
    static const std::vector<std::string> domains {
        "*zhihu.com",
        "*zhimg.com",
        "*jd.com",
        "100ime-iat-api.xfyun.cn",
        "*360buyimg.com",
        "localhost",
        "*.local",
        "127.*",
        "10.*",
        "172.16.*",
        "172.17.*",
        "172.18.*",
        "172.19.*",
        "172.2*",
        "172.30.*",
        "172.31.*",
        "192.168.*",
    };
    return domains;
}

NetworkProps NetworkProps::fromJson(const Json& json, const std::string& path)
{
    if (json.is_null())
        return NetworkProps {};
    const JsonReader reader(json, path);
    const NetworkProps defaults;
    // Designated initialisers must follow declaration order, and a field left out here silently
    // takes its member initialiser.
    return NetworkProps {
        .systemProxy = reader.boolean("systemProxy", defaults.systemProxy),
        .bypassDomain = reader.textList("bypassDomain", defaults.bypassDomain),
        .routeMode = reader.enumByName("routeMode", defaults.routeMode),
        .autoSetSystemDns = reader.boolean("autoSetSystemDns", defaults.autoSetSystemDns),
        .appendSystemDns = reader.boolean("appendSystemDns", defaults.appendSystemDns),
    };
}

Json toJson(const NetworkProps& props)
{
    Json json = Json::object();
    json["systemProxy"] = props.systemProxy;
    json["bypassDomain"] = props.bypassDomain;
    json["routeMode"] = enumNameJson(props.routeMode);
    json["autoSetSystemDns"] = props.autoSetSystemDns;
    json["appendSystemDns"] = props.appendSystemDns;
    return json;
}

} // namespace quenzit
