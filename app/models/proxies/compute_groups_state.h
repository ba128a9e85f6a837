#pragma once

#include "common/text/ordered_text_map.h"
#include "enum/settings_enums.h"
#include "models/kernel/delay_map.h"
#include "models/kernel/proxies_data.h"

#include <string>

namespace quenzit {

// The complete input of the background task that turns the kernel's proxies report into the
// sorted group list; plain values only, as it is copied into the worker.
struct ComputeGroupsState {
    ProxiesData proxiesData;
    ProxiesSortType sortType = ProxiesSortType::none;
    DelayMap delayMap;
    OrderedTextMap selectedMap; // the current profile's selected proxy per group
    std::string defaultTestUrl;

    bool operator==(const ComputeGroupsState&) const = default;
};

std::string toString(const ComputeGroupsState& state);

} // namespace quenzit
