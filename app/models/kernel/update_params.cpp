/*
 * Writes the running settings as one flat JSON object, apart from the nested tun settings.
 */
#include "models/kernel/update_params.h"

namespace quenzit {

Json toJson(const UpdateParams& params)
{
    Json json = Json::object();
    json["tun"] = toJson(params.tun);
    json["mixed-port"] = params.mixedPort;
    json["allow-lan"] = params.allowLan;
    json["find-process-mode"] = enumNameJson(params.findProcessMode);
    json["mode"] = enumNameJson(params.mode);
    json["log-level"] = enumNameJson(params.logLevel);
    json["ipv6"] = params.ipv6;
    json["tcp-concurrent"] = params.tcpConcurrent;
    // This enum goes through enumTextJson, unlike the three above, which use enumNameJson; keep
    // the pairing when adding keys.
    json["external-controller"] = enumTextJson(params.externalController);
    json["unified-delay"] = params.unifiedDelay;
    return json;
}

} // namespace quenzit
