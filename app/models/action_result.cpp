/*
 * Converts a kernel action reply between JSON and ActionResult, then lets toResult split it into
 * success data or error text according to its code.
 */
#include "models/action_result.h"

namespace quenzit {

ActionResult ActionResult::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    ActionResult result;
    result.method = reader.requiredEnumByName<ActionMethod>("method");
    if (const Json* data = reader.find("data"))
        result.data = *data;
    result.id = reader.optionalText("id");
    if (const Json* code = reader.find("code")) {
        const auto type = resultTypeFromCode(readJsonInteger(*code, reader.keyPath("code")));
        // The second test also turns away a code not stored as a JSON integer, such as 0.0; a code
        // of 1 fails as "must be 0 or -1, not 1".
        if (!type || !code->is_number_integer())
            throw JsonReadError(reader.keyPath("code"), "must be 0 or -1, not " + code->dump());
        result.code = *type;
    }
    return result;
}

Json toJson(const ActionResult& result)
{
    Json json = Json::object();
    json["method"] = enumNameJson(result.method);
    json["data"] = result.data;
    json["id"] = optionalJson(result.id);
    json["code"] = resultTypeCode(result.code);
    return json;
}

Result<Json> toResult(const ActionResult& result)
{
    if (result.code == ResultType::success)
        return Result<Json>::success(result.data);
    // String data becomes the message without quotes; other data is dumped, so null gives the text
    // "null".
    return Result<Json>::error(result.data.is_string() ? result.data.get<std::string>() : result.data.dump());
}

} // namespace quenzit
