/*
 * Writes the group and proxy choice as a JSON object with hyphenated keys.
 */
#include "models/kernel/change_proxy_params.h"

namespace quenzit {

Json toJson(const ChangeProxyParams& params)
{
    Json json = Json::object();
    json["group-name"] = params.groupName;
    json["proxy-name"] = params.proxyName;
    return json;
}

} // namespace quenzit
