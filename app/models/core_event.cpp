/*
 * Converts kernel events to and from JSON, with the payload carried as raw JSON whatever its
 * shape.
 */
#include "models/core_event.h"

namespace quenzit {

CoreEvent CoreEvent::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    CoreEvent event;
    // The type has no fallback, as an event without a known type cannot be interpreted.
    event.type = reader.requiredEnumByName<CoreEventType>("type");
    if (const Json* data = reader.find("data"))
        event.data = *data;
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
