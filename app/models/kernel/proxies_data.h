#pragma once

#include "common/json/json_reader.h"

#include <string>
#include <vector>

namespace quenzit {

// The kernel's proxies report: every proxy and group by name, and the top-level order.
struct ProxiesData {
    Json proxies = Json::object(); // name -> that entry's object
    std::vector<std::string> all;

    bool operator==(const ProxiesData&) const = default;

    // From the raw "getProxies" reply (an object, or the empty map when there was none).
    static ProxiesData fromRaw(const Json& raw);
};

} // namespace quenzit
