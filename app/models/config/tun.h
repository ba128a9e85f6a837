#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/json/json_reader.h"
#include "enum/kernel_enums.h"
#include "enum/settings_enums.h"

namespace quenzit {

// The TUN (virtual network adapter) section of the kernel overrides, with the kernel's keys.
struct Tun {
    bool enable = false;
    std::string device = "Quenzit";
    bool autoRoute = false;
    TunStack stack = TunStack::mixed;
    std::vector<std::string> dnsHijack {"any:53"};
    std::vector<std::string> routeAddress;

    bool operator==(const Tun&) const = default;

    // Strict: a wrong kind or an unknown stack raises JsonReadError.
    static Tun fromJson(const Json& json, const std::string& path = {});
    // Tolerant: null or any fault gives the default section whole.
    static Tun safeFormJson(const Json& json);
};

Json toJson(const Tun& tun);

// The section as the kernel receives it on this desktop system: the kernel sets the routes itself
// and no route addresses are given, whichever route mode is chosen.
Tun getRealTun(const Tun& tun, RouteMode routeMode);

} // namespace quenzit
