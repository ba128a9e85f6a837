/*
 * Reads and writes the TUN section under the kernel's keys, and derives the variant that is sent
 * to the kernel. The tolerant reader runs the strict one and falls back to a whole default
 * section.
 */
#include "models/config/tun.h"

namespace quenzit {

Tun Tun::fromJson(const Json& json, const std::string& path)
{
    const JsonReader reader(json, path);
    const Tun defaults;
    Tun tun;
    tun.enable = reader.boolean("enable", defaults.enable);
    tun.device = reader.text("device", defaults.device);
    tun.autoRoute = reader.boolean("auto-route", defaults.autoRoute);
    tun.stack = reader.enumByText("stack", defaults.stack);
    tun.dnsHijack = reader.textList("dns-hijack", defaults.dnsHijack);
    tun.routeAddress = reader.textList("route-address", defaults.routeAddress);
    return tun;
}

Tun Tun::safeFormJson(const Json& json)
{
    if (json.is_null())
        return Tun {};
    try {
        // No partial result survives: with a valid "device" but an unknown "stack", the device
        // name returns to its default too.
        return fromJson(json);
    } catch (const JsonReadError&) {
        return Tun {};
    }
}

Json toJson(const Tun& tun)
{
    Json json = Json::object();
    json["enable"] = tun.enable;
    json["device"] = tun.device;
    json["auto-route"] = tun.autoRoute;
    json["stack"] = enumTextJson(tun.stack);
    json["dns-hijack"] = tun.dnsHijack;
    json["route-address"] = tun.routeAddress;
    return json;
}

Tun getRealTun(const Tun& tun, RouteMode /*routeMode*/)
{
    // Works on a copy, so the user's stored choices stay as they are. A section with autoRoute
    // false and two route addresses comes back with autoRoute true and an empty list.
    Tun real = tun;
    real.autoRoute = true;
    real.routeAddress.clear();
    return real;
}

} // namespace quenzit
