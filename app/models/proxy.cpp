/*
 * Converts a proxy to and from a JSON object, where name and type are required and the current
 * member may be absent.
 */
#include "models/proxy.h"

namespace quenzit {

Proxy Proxy::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    return Proxy {
        .name = reader.requiredText("name"),
        .type = reader.requiredText("type"),
        .now = reader.optionalText("now"),
    };
}

Json toJson(const Proxy& proxy)
{
    Json json = Json::object();
    json["name"] = proxy.name;
    json["type"] = proxy.type;
    // The key is written even without a value.
    json["now"] = optionalJson(proxy.now);
    return json;
}

} // namespace quenzit
