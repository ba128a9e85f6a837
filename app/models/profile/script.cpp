/*
 * Creates, reads, writes and looks up script records. A created script takes a fresh id and the
 * clock's current time, while one read from JSON keeps its stored id and time.
 */
#include "models/profile/script.h"

#include "common/ids/snowflake.h"
#include "models/record/record_json.h"

#include <algorithm>

namespace quenzit {

Script Script::create(std::string label, const Clock& clock)
{
    return Script {
        .id = snowflake().id(),
        .label = std::move(label),
        .lastUpdateTime = QDateTime::fromMSecsSinceEpoch(clock.epochMilliseconds()),
    };
}

Script Script::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    // The initializers run in this order, so with several keys missing the id is the one reported.
    return Script {
        .id = readJsonInteger(requiredJsonValue(reader, "id"), reader.keyPath("id")),
        .label = reader.requiredText("label"),
        .lastUpdateTime
        = readJsonDateTime(requiredJsonValue(reader, "lastUpdateTime"), reader.keyPath("lastUpdateTime")),
    };
}

Json toJson(const Script& script)
{
    Json json = Json::object();
    json["id"] = script.id;
    json["label"] = script.label;
    json["lastUpdateTime"] = dateTimeJsonText(script.lastUpdateTime);
    return json;
}

const Script* getScript(const std::vector<Script>& scripts, std::optional<std::int64_t> id)
{
    if (!id)
        return nullptr;
    const auto found
        = std::find_if(scripts.begin(), scripts.end(), [id](const Script& s) { return s.id == *id; });
    // Points into the caller's vector, so it must not be used after that vector reallocates or is
    // destroyed.
    return found == scripts.end() ? nullptr : &*found;
}

} // namespace quenzit
