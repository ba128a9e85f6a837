/*
 * Serialises a kernel request, with the method written by its enumeration name.
 */
#include "models/kernel/action.h"

namespace quenzit {

Json toJson(const Action& action)
{
    Json json = Json::object();
    json["method"] = enumNameJson(action.method);
    json["data"] = action.data;
    json["id"] = action.id;
    return json;
}

} // namespace quenzit
