/*
 * Reads and writes a typed event with its free-form payload; the moving reader delegates to the
 * copying one.
 */
#include "models/kernel/core_event.h"

#include <utility>

namespace quenzit {

CoreEvent CoreEvent::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    CoreEvent event;
    event.type = reader.requiredEnumByName<CoreEventType>("type");
    if (const Json* data = reader.find("data"))
        event.data = *data;
    return event;
}

CoreEvent CoreEvent::fromJson(Json&& json, const std::string& path)
{
    // Taking the payload out first leaves the delegated read nothing large to copy. Should that
    // read throw, the caller's message has already lost its payload.
    Json data;
    if (json.is_object()) {
        if (const auto it = json.find("data"); it != json.end())
            data = std::move(*it);
    }
    CoreEvent event = fromJson(std::as_const(json), path);
    event.data = std::move(data);
    return event;
}

Json toJson(const CoreEvent& event)
{
    Json json = Json::object();
    json["type"] = enumNameJson(event.type);
    json["data"] = event.data;
    return json;
}

} // namespace quenzit
