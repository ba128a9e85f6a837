/*
 * Parses kernel replies and turns them into a success or error Result. Two fromJson overloads
 * share one parser: the const one copies the payload, the rvalue one moves it around the parse.
 */
#include "models/kernel/action_result.h"

#include <utility>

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
        // 0 or -1 as they come, without making the member's path for an error.
        const bool plain
            = code->is_number_integer() && (!code->is_number_unsigned() || code->get<std::uint64_t>() <= 1);
        // Unsigned values above 1 are kept off this quick path, because 18446744073709551615
        // converted to a signed integer would pass for -1.
        std::optional<ResultType> type = plain ? resultTypeFromCode(code->get<std::int64_t>()) : std::nullopt;
        if (!type) {
            // The second attempt builds the path for a precise error. The extra integer check also
            // rejects a number such as 0.0, even if it converts to a valid code.
            type = resultTypeFromCode(readJsonInteger(*code, reader.keyPath("code")));
            if (!type || !code->is_number_integer())
                throw JsonReadError(reader.keyPath("code"), "must be 0 or -1, not " + code->dump());
        }
        result.code = *type;
    }
    return result;
}

ActionResult ActionResult::fromJson(Json&& json, const std::string& path)
{
    Json data;
    if (json.is_object()) {
        // Taking the payload out first spares a deep copy of a large reply; the parser then finds
        // null in its place. The caller's object is changed even if parsing later throws.
        if (const auto it = json.find("data"); it != json.end())
            data = std::move(*it);
    }
    ActionResult result = fromJson(std::as_const(json), path);
    // Must follow the parse, whose result does not hold the payload.
    result.data = std::move(data);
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
    // A string is taken as it is, since dump would add quotes; other payloads become JSON text, so
    // null gives the message "null".
    return Result<Json>::error(result.data.is_string() ? result.data.get<std::string>() : result.data.dump());
}

} // namespace quenzit
