#pragma once

#include "common/json/json_reader.h"
#include "common/text/ordered_text_map.h"

#include <string>

namespace quenzit {

// Argument of "setupConfig": the selected proxy per group and the default test URL.
struct SetupParams {
    OrderedTextMap selectedMap;
    std::string testUrl;

    bool operator==(const SetupParams&) const = default;
};

Json toJson(const SetupParams& params);

} // namespace quenzit
