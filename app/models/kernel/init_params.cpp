/*
 * Writes the home directory and integer version under their JSON keys.
 */
#include "models/kernel/init_params.h"

namespace quenzit {

Json toJson(const InitParams& params)
{
    Json json = Json::object();
    json["home-dir"] = params.homeDir;
    json["version"] = params.version;
    return json;
}

} // namespace quenzit
