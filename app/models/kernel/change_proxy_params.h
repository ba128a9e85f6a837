#pragma once

#include "common/json/json_reader.h"

#include <string>

namespace quenzit {

// Argument of "changeProxy": select a proxy in a group.
struct ChangeProxyParams {
    std::string groupName;
    std::string proxyName;

    bool operator==(const ChangeProxyParams&) const = default;
};

Json toJson(const ChangeProxyParams& params);

} // namespace quenzit
