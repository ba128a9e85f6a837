#pragma once

#include "models/network/ip_info.h"
#include "models/record/record_text.h"

#include <optional>
#include <string>

namespace quenzit {

// The IP-location check of the network card. It starts loading, without a result.
struct NetworkDetectionState {
    bool isLoading = true; // a check is running, or none has finished yet
    std::optional<IpInfo> ipInfo;

    bool operator==(const NetworkDetectionState&) const = default;
};

inline std::string toString(const NetworkDetectionState& s)
{
    using namespace record_text;
    return recordText("NetworkDetectionState", field("isLoading", s.isLoading), field("ipInfo", s.ipInfo));
}

} // namespace quenzit
