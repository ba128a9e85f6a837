/*
 * Reads and writes one delay result, requiring the name and URL but letting the value be absent,
 * which stays distinct from 0.
 */
#include "models/kernel/delay.h"

namespace quenzit {

Delay Delay::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    return Delay {reader.requiredText("name"), reader.requiredText("url"), reader.optionalInteger("value")};
}

Json toJson(const Delay& delay)
{
    Json json = Json::object();
    json["name"] = delay.name;
    json["url"] = delay.url;
    json["value"] = optionalJson(delay.value);
    return json;
}

} // namespace quenzit
