/*
 * Reads and writes the access-control section under the same seven keys, so that what toJson
 * writes fromJson can read back.
 */
#include "models/config/access_control_props.h"

namespace quenzit {

AccessControlProps AccessControlProps::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    // A default object supplies the fallback for each key, which keeps the default values in one
    // place, the struct's member initialisers.
    const AccessControlProps defaults;
    // Designated initialisers must follow the declaration order of the struct, and they are
    // evaluated in that order, so the first faulty key in this list is the one reported.
    return AccessControlProps {
        .enable = reader.boolean("enable", defaults.enable),
        .mode = reader.enumByName("mode", defaults.mode),
        .acceptList = reader.textList("acceptList", defaults.acceptList),
        .rejectList = reader.textList("rejectList", defaults.rejectList),
        .sort = reader.enumByName("sort", defaults.sort),
        .isFilterSystemApp = reader.boolean("isFilterSystemApp", defaults.isFilterSystemApp),
        .isFilterNonInternetApp = reader.boolean("isFilterNonInternetApp", defaults.isFilterNonInternetApp),
    };
}

Json toJson(const AccessControlProps& props)
{
    Json json = Json::object();
    json["enable"] = props.enable;
    json["mode"] = enumNameJson(props.mode);
    json["acceptList"] = props.acceptList;
    json["rejectList"] = props.rejectList;
    json["sort"] = enumNameJson(props.sort);
    json["isFilterSystemApp"] = props.isFilterSystemApp;
    json["isFilterNonInternetApp"] = props.isFilterNonInternetApp;
    return json;
}

} // namespace quenzit
