#pragma once

#include "common/json/json_reader.h"

#include <string>

namespace quenzit {

// Argument of "updateGeoData": which geo-data file the kernel downloads again.
struct UpdateGeoDataParams {
    std::string geoType;
    std::string geoName;

    bool operator==(const UpdateGeoDataParams&) const = default;
};

Json toJson(const UpdateGeoDataParams& params);

} // namespace quenzit
