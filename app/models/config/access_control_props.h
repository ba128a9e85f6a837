/*
 * Declares the access-control settings record with its defaults and its JSON conversions.
 */
#pragma once

#include <string>
#include <vector>

#include "common/json/json_reader.h"
#include "enum/settings_enums.h"

namespace quenzit {

// Per-application access control of the virtual-network mode.
struct AccessControlProps {
    // The initialisers here double as fallbacks: fromJson builds a default record and passes its
    // members to the reader, so changing one also changes how incomplete settings are read.
    bool enable = false;
    AccessControlMode mode = AccessControlMode::rejectSelected;
    std::vector<std::string> acceptList;
    std::vector<std::string> rejectList;
    AccessSortType sort = AccessSortType::none;
    bool isFilterSystemApp = true;
    bool isFilterNonInternetApp = true;

    bool operator==(const AccessControlProps&) const = default;

    static AccessControlProps fromJson(const Json& json, const std::string& path = {});
};

Json toJson(const AccessControlProps& props);

} // namespace quenzit
