#pragma once

#include <string>
#include <vector>

#include "common/json/json_reader.h"
#include "enum/settings_enums.h"

namespace quenzit {

// The hosts the system proxy bypasses by default: five public services, then the local and
// private address patterns ("172.2*" is one pattern covering every address text that starts
// with "172.2").
const std::vector<std::string>& defaultBypassDomain();

// System-proxy and system-DNS settings.
struct NetworkProps {
    bool systemProxy = true;
    std::vector<std::string> bypassDomain = defaultBypassDomain();
    RouteMode routeMode = RouteMode::config;
    bool autoSetSystemDns = true;
    bool appendSystemDns = false;

    bool operator==(const NetworkProps&) const = default;

    // Null gives the default section; faults inside an object raise.
    static NetworkProps fromJson(const Json& json, const std::string& path = {});
};

Json toJson(const NetworkProps& props);

} // namespace quenzit
