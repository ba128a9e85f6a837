#pragma once

#include "common/json/json_reader.h"
#include "models/profile/subscription_info.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>

namespace quenzit {

// A proxy or rule provider of the kernel.
struct ExternalProvider {
    std::string name;
    std::string type;
    std::optional<std::string> path;
    std::int64_t count = 0;
    std::optional<SubscriptionInfo> subscriptionInfo;
    std::string vehicleType;
    QDateTime updateAt;

    bool operator==(const ExternalProvider&) const = default;

    // "name", "type", "vehicle-type", "update-at" (ISO-8601) and "count" are required.
    static ExternalProvider fromJson(const Json& json, const std::string& path = "ExternalProvider");
};

Json toJson(const ExternalProvider& provider);

// The key under which screens mark the provider as being updated: "provider_<name>".
std::string updatingKey(const ExternalProvider& provider);

} // namespace quenzit
