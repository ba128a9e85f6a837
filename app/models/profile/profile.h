#pragma once

#include "common/json/json_reader.h"
#include "common/text/ordered_text_map.h"
#include "enum/settings_enums.h"
#include "models/profile/subscription_info.h"

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quenzit {

// One source of kernel configuration, downloaded from a URL or imported from a file. Its
// configuration is the file named by its id in the profiles directory.
struct Profile {
    std::int64_t id = 0;
    std::string label; // may be blank
    std::optional<std::string> currentGroupName;
    std::string url; // empty for an imported file
    std::optional<QDateTime> lastUpdateDate;
    std::chrono::microseconds autoUpdateDuration {0};
    std::optional<SubscriptionInfo> subscriptionInfo;
    bool autoUpdate = true;
    OrderedTextMap selectedMap; // group name to the proxy the user picked in it
    std::set<std::string> unfoldSet;
    OverwriteType overwriteType = OverwriteType::standard;
    std::optional<std::int64_t> scriptId;
    std::optional<std::int64_t> order; // position in the profile list

    bool operator==(const Profile&) const = default;

    // A new profile refreshed once a day.
    static Profile normal(std::string label = {}, std::string url = {});

    // "id" and "autoUpdateDuration" (microseconds) are required.
    static Profile fromJson(const Json& json, const std::string& path = {});
};

// All 13 keys, nulls written; the duration in whole microseconds.
Json toJson(const Profile& profile);

// "profile_" and the id: the key of the profile's updating indicator.
std::string updatingKey(const Profile& profile);

// The label trimmed, or the id when the label is blank.
std::string realLabel(const Profile& profile);

// The first profile with the id, or nullptr.
const Profile* getProfile(const std::vector<Profile>& profiles, std::int64_t id);

// The profile with its label made unique among the other profiles of the list: "A" becomes "A(1)",
// then "A(2)"; "A(9)" becomes "A(10)".
Profile optimizeLabel(const std::vector<Profile>& profiles, const Profile& profile);

} // namespace quenzit
