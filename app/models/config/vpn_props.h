#pragma once

#include <string>

#include "common/json/json_reader.h"
#include "models/config/access_control_props.h"

namespace quenzit {

// Settings of the virtual-network service mode; kept and edited, no connection behaviour on this
// platform depends on them.
struct VpnProps {
    bool enable = true;
    bool systemProxy = true;
    bool ipv6 = false;
    bool allowBypass = true;
    bool dnsHijacking = false;
    AccessControlProps accessControlProps;

    bool operator==(const VpnProps&) const = default;

    // Null gives the default section; faults inside an object raise.
    static VpnProps fromJson(const Json& json, const std::string& path = {});
};

Json toJson(const VpnProps& props);

} // namespace quenzit
